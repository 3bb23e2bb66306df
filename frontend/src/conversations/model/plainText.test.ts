// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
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
