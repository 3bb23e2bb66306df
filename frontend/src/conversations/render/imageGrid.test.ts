import { describe, expect, it } from 'vitest';
import { imageGridCells } from './imageGrid';

describe('image grid', () => {
  const spans = (n: number) => imageGridCells(n).map((cell) => `${cell.span}:${cell.height}`).join(' ');
  it.each([
    [0, ''],
    [1, '6:300'],
    [2, '3:225 3:225'],
    [3, '2:150 2:150 2:150'],
    [4, '2:150 2:150 2:150 6:300'],
    [5, '2:150 2:150 2:150 3:225 3:225'],
    [7, '2:150 2:150 2:150 2:150 2:150 2:150 6:300'],
  ])('%i images', (n, expected) => {
    expect(spans(n)).toBe(expected);
  });
});
