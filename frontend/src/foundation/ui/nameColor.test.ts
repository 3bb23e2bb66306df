import { describe, expect, it } from 'vitest';
import { nameColor } from './nameColor';

describe('NameColor', () => {
  // Expected hues worked out separately (32-bit shift, full-precision add and subtract).
  it.each([
    ['', 0],
    ['A', 65],
    ['AB', 281],
    ['Mohammed Al-Rashid', 125],
    ['محمد العتيبي', 104],
    ['Sarah Johnson-Whitfield Partners LLC', 45],
    ['😀x', 229],
  ])('%j → hue %i', (name, hue) => {
    expect(nameColor(name)).toBe(`hsl(${hue}, 70%, 40%)`);
  });
});
