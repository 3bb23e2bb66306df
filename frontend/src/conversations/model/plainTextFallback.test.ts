import { describe, expect, it } from 'vitest';
import { plainTextOf } from './plainText';

// Without a DOM the same rule is read from the markup's tags.
describe('plain text without a DOM', () => {
  it.each([
    ['<p>Hello</p><p>World</p>', 'Hello\nWorld'],
    ['one<br>two', 'one\ntwo'],
    ['<p>A &amp; B</p><script>x()</script>', 'A & B'],
    ['<p> </p>', ''],
  ])('%j', (content, text) => {
    expect(plainTextOf(content)).toBe(text);
  });
});
