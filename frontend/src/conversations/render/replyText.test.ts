// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { replyText } from './replyText';

describe('reply quote text', () => {
  it.each([
    ['bold Markdown', '**مهم:** راجع العقد', 'مهم: راجع العقد'],
    ['underline between ampersands', 'انظر &&هنا&& الآن', 'انظر هنا الآن'],
    ['a list on one line', '- one\n- two', 'one two'],
    ['a link keeps its words', 'see [the brief](https://example.com/brief)', 'see the brief'],
    ['inline code', 'run `make test` first', 'run make test first'],
    ['composer markup', '<p>Hello <strong>team</strong></p><p>again</p>', 'Hello team again'],
    ['a mention in markup', '<p><span data-type="mention" data-id="7">@سارة</span> تم</p>', '@سارة تم'],
    ['nothing', '', ''],
  ])('%s', (_name, content, expected) => {
    expect(replyText(content)).toBe(expected);
  });

  it('never runs what the replied message carries', () => {
    expect(replyText('<img src=x onerror="window.__hit = 1">hi')).toBe('hi');
    expect((window as unknown as { __hit?: number }).__hit).toBeUndefined();
  });
});
