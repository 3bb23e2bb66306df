import { describe, expect, it } from 'vitest';
import { MENU_HEIGHT, MENU_MARGIN, MENU_WIDTH, placeMenu, rowMenuPoint } from './menuPlacement';

const W = 1280;
const H = 800;

describe('menu placement', () => {
  it.each([
    ['room everywhere: at the pointer', 300, 200, 'ltr', { left: 300, top: 200 }],
    ['10 px from the right edge: shifted so the box ends 8 px inside', W - 10, 200, 'ltr', { left: W - MENU_MARGIN - MENU_WIDTH, top: 200 }],
    ['near the bottom: lifted so the box ends 8 px above it', 300, H - 20, 'ltr', { left: 300, top: H - MENU_MARGIN - MENU_HEIGHT }],
    ['in the top left corner: 8 px inside', 0, 0, 'ltr', { left: MENU_MARGIN, top: MENU_MARGIN }],
    ['Arabic: the box grows toward the left of the pointer', 600, 200, 'rtl', { left: 600 - MENU_WIDTH, top: 200 }],
    ['Arabic, 10 px from the left edge: shifted right to 8 px inside', 10, 200, 'rtl', { left: MENU_MARGIN, top: 200 }],
    ['Arabic, at the right edge: 8 px inside it', W, 200, 'rtl', { left: W - MENU_MARGIN - MENU_WIDTH, top: 200 }],
  ] as const)('%s', (_name, x, y, dir, expected) => {
    expect(placeMenu(x, y, W, H, dir)).toEqual(expected);
  });

  it('keeps the whole box inside the window wherever it is asked for', () => {
    for (const x of [-50, 0, 5, 640, 1275, 1400])
      for (const y of [-10, 0, 400, 795, 900])
        for (const dir of ['ltr', 'rtl'] as const) {
          const { left, top } = placeMenu(x, y, W, H, dir);
          expect(left).toBeGreaterThanOrEqual(MENU_MARGIN);
          expect(left + MENU_WIDTH).toBeLessThanOrEqual(W - MENU_MARGIN);
          expect(top).toBeGreaterThanOrEqual(MENU_MARGIN);
          expect(top + MENU_HEIGHT).toBeLessThanOrEqual(H - MENU_MARGIN);
        }
  });

  it.each([
    ['ltr', { left: 100, right: 900, top: 300 }, 900 - 16],
    ['rtl', { left: 100, right: 900, top: 300 }, 100 + 16],
  ] as const)('a menu opened from the keyboard ends at the message end corner (%s)', (dir, row, endEdge) => {
    const point = rowMenuPoint(row, dir);
    const box = placeMenu(point.x, point.y, W, H, dir);
    expect(dir === 'ltr' ? box.left + MENU_WIDTH : box.left).toBe(endEdge);
    expect(box.top).toBe(316);
  });
});
