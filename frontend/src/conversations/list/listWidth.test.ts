import { describe, expect, it } from 'vitest';
import { clampListWidth, readListWidth, resizedListWidth, writeListWidth } from './listWidth';

function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  return {
    getItem: (key: string) => data.get(key) ?? null,
    setItem: (key: string, value: string) => void data.set(key, value),
    removeItem: (key: string) => void data.delete(key),
    data,
  };
}

describe('list width', () => {
  it.each([
    ['inside the bounds', 250, 250],
    ['below the minimum', 100, 183],
    ['above the maximum', 500, 351],
    ['at the bounds', 183, 183],
    ['not a number', Number.NaN, 300],
  ])('clamps a width %s', (_name, width, expected) => {
    expect(clampListWidth(width)).toBe(expected);
  });

  it.each([
    ['ltr, pointer right widens', 300, 40, 'ltr', 340],
    ['ltr, pointer left narrows', 300, -40, 'ltr', 260],
    ['rtl, pointer left widens', 300, -40, 'rtl', 340],
    ['rtl, pointer right narrows', 300, 40, 'rtl', 260],
    ['stops at the maximum', 300, 400, 'ltr', 351],
    ['stops at the minimum', 300, 400, 'rtl', 183],
  ] as const)('%s', (_name, start, delta, direction, expected) => {
    expect(resizedListWidth(start, delta, direction)).toBe(expected);
  });

  it.each([
    ['nothing stored', undefined, 300],
    ['a stored number', '240', 240],
    ['a stored number out of bounds', '9000', 351],
    ['text that is not JSON', 'wide', 300],
    ['JSON that is not a number', '"240"', 300],
  ])('reads %s', (_name, stored, expected) => {
    const storage = memoryStorage(stored === undefined ? {} : { chatListSize: stored });
    expect(readListWidth(storage)).toBe(expected);
  });

  it('stores the clamped width as a JSON number that reads back', () => {
    const storage = memoryStorage();
    writeListWidth(120, storage);
    expect(storage.data.get('chatListSize')).toBe('183');
    expect(readListWidth(storage)).toBe(183);
  });
});
