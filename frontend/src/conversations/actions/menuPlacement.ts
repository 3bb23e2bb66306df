// Where the message menu opens: at the pointer, moved so its whole box stays inside the window.

export const MENU_WIDTH = 220;
export const MENU_HEIGHT = 320;
export const MENU_MARGIN = 8;

export interface MenuBox {
  left: number;
  top: number;
}

/**
 * The box's top-left corner for a menu asked for at (x, y). The box grows from the pointer toward
 * the end side of the page (right in English, left in Arabic) and downward, then is shifted back
 * so it stays `MENU_MARGIN` pixels inside a window of `width` × `height`.
 */
export function placeMenu(x: number, y: number, width: number, height: number, dir: 'ltr' | 'rtl' = 'ltr'): MenuBox {
  const wantedLeft = dir === 'rtl' ? x - MENU_WIDTH : x;
  const clamp = (value: number, size: number, room: number) => Math.max(MENU_MARGIN, Math.min(value, room - MENU_MARGIN - size));
  return { left: clamp(wantedLeft, MENU_WIDTH, width), top: clamp(y, MENU_HEIGHT, height) };
}

/** Where a menu opened from the keyboard starts: the top end corner of the message. */
export function rowMenuPoint(row: { left: number; right: number; top: number }, dir: 'ltr' | 'rtl'): { x: number; y: number } {
  const inset = 16;
  return dir === 'rtl' ? { x: row.left + inset + MENU_WIDTH, y: row.top + inset } : { x: row.right - inset - MENU_WIDTH, y: row.top + inset };
}
