import { describe, expect, it } from 'vitest';
import { completes, enterIntoSlot } from './codeEntry';

describe('enterIntoSlot', () => {
  it.each([
    ['a typed character goes into its slot', '12', 2, '3', '123', 3],
    ['a character typed past the end fills the next empty slot', '12', 4, '3', '123', 3],
    ['a character typed over a filled slot replaces it (cursor after)', '123456', 2, '39', '129456', 3],
    ['a character typed over a filled slot replaces it (cursor before)', '123456', 2, '93', '129456', 3],
    ['the sixth character completes the code', '12345', 5, '6', '123456', 5],
    ['a whole code autofilled into the first slot', '', 0, '482913', '482913', 5],
    ['a whole code pasted into the fourth slot fills from the first', '', 3, '482913', '482913', 5],
    ['a whole code pasted over an old one replaces it', '111111', 5, '482913', '482913', 5],
    ['a code with spaces and extra characters', '', 2, ' 482 913 7', '482913', 5],
    ['part of a code goes in from the slot', '12', 2, '345', '12345', 5],
    ['part of a code pasted into a later slot starts at the first empty one', '1', 4, '23', '123', 3],
    ['the character a slot already holds moves on', '123456', 3, '44', '123456', 4],
    ['white space alone changes nothing', '12', 2, ' ', '12', 2],
  ])('%s', (_name, current, index, raw, value, focus) => {
    expect(enterIntoSlot(current, index, raw)).toEqual({ value, focus });
  });
});

describe('completes', () => {
  it.each([
    ['', '482913', true],
    ['48291', '482913', true],
    ['482913', '482913', false],
    ['482913', '482914', true],
    ['4829', '48291', false],
  ])('%s → %s', (before, after, expected) => {
    expect(completes(before, after)).toBe(expected);
  });
});
