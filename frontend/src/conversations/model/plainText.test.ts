// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { plainTextOf } from './plainText';

describe('plain text of content', () => {
  it.each([
    ['paragraphs become lines', '<p>Hello</p><p>World</p>', 'Hello\nWorld'],
    ['line breaks', 'one<br>two<br/>three', 'one\ntwo\nthree'],
    ['list items and nested blocks', '<ul><li>a</li><li>b</li></ul><div>c</div>', 'a\nb\n\nc'],
    ['mentions keep their text', '<p>Hi <span class="mention custom-mention" data-id="5">@Nora</span></p>', 'Hi @Nora'],
    ['entities are decoded', '<p>A &amp; B &lt;3</p>', 'A & B <3'],
    ['white space only is empty', '<p>  </p><p><br></p>', ''],
    ['plain text stays', '  just text  ', 'just text'],
    ['scripts contribute nothing', '<p>ok</p><script>alert(1)</script>', 'ok'],
    ['nothing', '', ''],
  ])('%s', (_name, content, text) => {
    expect(plainTextOf(content)).toBe(text);
  });
});

describe('plain text of markup seen before', () => {
  afterEach(() => vi.restoreAllMocks());

  it('parses the same markup once', () => {
    const parse = vi.spyOn(DOMParser.prototype, 'parseFromString');
    const content = '<p>Asked for by every redraw of a row</p>';
    expect(plainTextOf(content)).toBe('Asked for by every redraw of a row');
    expect(plainTextOf(content)).toBe('Asked for by every redraw of a row');
    expect(parse).toHaveBeenCalledTimes(1);
  });

  it('forgets the oldest markup past its limit, and still answers it right', () => {
    const first = '<p>first <b>one</b></p>';
    expect(plainTextOf(first)).toBe('first one');
    for (let i = 0; i < 1200; i += 1) expect(plainTextOf(`<p>row ${i}</p><p>x</p>`)).toBe(`row ${i}\nx`);
    const parse = vi.spyOn(DOMParser.prototype, 'parseFromString');
    expect(plainTextOf(first)).toBe('first one');
    expect(parse).toHaveBeenCalledTimes(1);
  });
});
