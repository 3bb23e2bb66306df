// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { pasteAction } from './paste';

const words = (count: number) => Array.from({ length: count }, (_, index) => `w${index}`).join(' ');

describe('pasting plain text', () => {
  it.each([
    ['1000 words stay text', [words(1000)], 'text'],
    ['1001 words become a file', [words(1001)], 'file'],
    ['items are joined before counting', [words(600), words(401)], 'file'],
    ['one https address becomes a link', ['https://example.com/a?b=1'], 'link'],
    ['one http address with spaces around becomes a link', ['  http://example.com  '], 'link'],
    ['an address with other words stays text', ['see https://example.com'], 'text'],
    ['another scheme stays text', ['javascript:alert(1)'], 'text'],
    ['an ftp address stays text', ['ftp://example.com'], 'text'],
    ['a single plain word stays text', ['hello'], 'text'],
  ])('%s', (_case, items, kind) => {
    expect(pasteAction(items, 1700000000000).kind).toBe(kind);
  });

  it('names the text file by the time and keeps the text', async () => {
    const action = pasteAction([words(1001)], 1700000000123);
    if (action.kind !== 'file') throw new Error('expected a file');
    expect(action.file.name).toBe('pasted-text-1700000000123.txt');
    expect(action.file.type).toBe('text/plain');
    expect(await action.file.text()).toBe(words(1001));
  });

  it('keeps line breaks of plain text and gives the link its address', () => {
    expect(pasteAction(['a\nb', 'c'])).toEqual({ kind: 'text', text: 'a\nb\nc' });
    expect(pasteAction([' https://example.com/x '])).toEqual({ kind: 'link', url: 'https://example.com/x' });
  });
});
