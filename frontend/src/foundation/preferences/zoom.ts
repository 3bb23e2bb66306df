// Interface zoom. The desktop web view has its own page zoom switched off, so the app scales
// itself: the level is a device preference (cookie "zoom") and is drawn with CSS zoom on the
// document element, which scales pixel sizes as well as rem ones.
import { readCookie, writeCookie } from './cookies';

export const ZOOM_PREFERENCE = 'zoom';

/** The levels Ctrl+= and Ctrl+- step through, as browsers offer them. */
export const ZOOM_STEPS = [0.67, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2] as const;
export const DEFAULT_ZOOM = 1;

export type ZoomCommand = 'in' | 'out' | 'reset';

/** The stored text as a level; anything that is not one of the steps counts as absent. */
export function parseZoom(stored: string | undefined): number {
  const value = Number(stored);
  return ZOOM_STEPS.find((step) => step === value) ?? DEFAULT_ZOOM;
}

export function nextZoom(level: number, command: ZoomCommand): number {
  if (command === 'reset') return DEFAULT_ZOOM;
  if (command === 'in') return ZOOM_STEPS.find((step) => step > level + 1e-9) ?? ZOOM_STEPS[ZOOM_STEPS.length - 1];
  return [...ZOOM_STEPS].reverse().find((step) => step < level - 1e-9) ?? ZOOM_STEPS[0];
}

interface ShortcutKey {
  key: string;
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
}

/**
 * Ctrl (or Cmd) with "=", "+", "-" or "0", on the main row or the keypad. The physical key is
 * looked at too, so the shortcut works with an Arabic keyboard layout, whose keys answer other
 * characters.
 */
export function zoomShortcut(event: ShortcutKey): ZoomCommand | undefined {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return undefined;
  if (['=', '+'].includes(event.key) || ['Equal', 'NumpadAdd'].includes(event.code)) return 'in';
  if (['-', '_'].includes(event.key) || ['Minus', 'NumpadSubtract'].includes(event.code)) return 'out';
  if (event.key === '0' || ['Digit0', 'Numpad0'].includes(event.code)) return 'reset';
  return undefined;
}

export function applyZoom(level: number): void {
  document.documentElement.style.setProperty('zoom', level === DEFAULT_ZOOM ? '' : String(level));
}

export function currentZoom(): number {
  return parseZoom(readCookie(ZOOM_PREFERENCE));
}

export function setZoom(level: number): void {
  writeCookie(ZOOM_PREFERENCE, String(level));
  applyZoom(level);
}

/** Applies the stored level and follows the shortcuts; answers the clean-up. */
export function followZoomShortcuts(target: Window = window): () => void {
  applyZoom(currentZoom());
  const onKey = (event: KeyboardEvent) => {
    const command = zoomShortcut(event);
    if (!command) return;
    event.preventDefault();
    setZoom(nextZoom(currentZoom(), command));
  };
  target.addEventListener('keydown', onKey);
  return () => target.removeEventListener('keydown', onKey);
}
