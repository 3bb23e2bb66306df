// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { followZoomShortcuts, nextZoom, parseZoom, ZOOM_STEPS, zoomShortcut } from './zoom';

const key = (over: Partial<Parameters<typeof zoomShortcut>[0]>) => ({ key: '', code: '', ctrlKey: true, metaKey: false, altKey: false, ...over });

describe('zoom steps', () => {
  it.each([
    [1, 'in', 1.1],
    [1, 'out', 0.9],
    [1.75, 'in', 2],
    [2, 'in', 2],
    [0.67, 'out', 0.67],
    [1.5, 'reset', 1],
    // A level between two steps moves to the neighbouring step, never past it.
    [1.2, 'in', 1.25],
    [1.2, 'out', 1.1],
  ] as const)('%s %s → %s', (level, command, expected) => {
    expect(nextZoom(level, command)).toBe(expected);
  });

  it('reaches 200 % from the default and comes back to it', () => {
    let level = 1;
    while (level < 2) level = nextZoom(level, 'in');
    expect(level).toBe(2);
    while (level > 1) level = nextZoom(level, 'out');
    expect(level).toBe(1);
  });

  it.each([
    [undefined, 1],
    ['1.5', 1.5],
    ['2', 2],
    ['3', 1],
    ['1.3', 1],
    ['abc', 1],
    ['', 1],
  ])('stored %j reads as %s', (stored, expected) => {
    expect(parseZoom(stored)).toBe(expected);
  });

  it('offers 200 % as its largest step', () => {
    expect(Math.max(...ZOOM_STEPS)).toBe(2);
  });
});

describe('zoom shortcuts', () => {
  it.each([
    [key({ key: '=', code: 'Equal' }), 'in'],
    [key({ key: '+', code: 'Equal' }), 'in'],
    [key({ key: '+', code: 'NumpadAdd' }), 'in'],
    [key({ key: '-', code: 'Minus' }), 'out'],
    [key({ key: '-', code: 'NumpadSubtract' }), 'out'],
    [key({ key: '0', code: 'Digit0' }), 'reset'],
    // Arabic layout: the physical keys answer other characters.
    [key({ key: '٠', code: 'Digit0' }), 'reset'],
    [key({ key: 'ـ', code: 'Minus' }), 'out'],
    [key({ key: '=', code: 'Equal', ctrlKey: false, metaKey: true }), 'in'],
    [key({ key: '=', code: 'Equal', ctrlKey: false }), undefined],
    [key({ key: '=', code: 'Equal', altKey: true }), undefined],
    [key({ key: 'k', code: 'KeyK' }), undefined],
  ])('%j → %s', (event, expected) => {
    expect(zoomShortcut(event)).toBe(expected);
  });
});

describe('followZoomShortcuts', () => {
  let stop: (() => void) | undefined;
  afterEach(() => {
    stop?.();
    document.cookie = 'zoom=; path=/; Max-Age=0';
    document.documentElement.style.removeProperty('zoom');
  });

  const press = (init: KeyboardEventInit) => {
    const event = new KeyboardEvent('keydown', { ctrlKey: true, cancelable: true, ...init });
    window.dispatchEvent(event);
    return event;
  };

  it('applies the stored level at start, steps, stores and resets', () => {
    document.cookie = 'zoom=1.25; path=/';
    stop = followZoomShortcuts();
    expect(document.documentElement.style.getPropertyValue('zoom')).toBe('1.25');
    expect(press({ key: '=', code: 'Equal' }).defaultPrevented).toBe(true);
    expect(document.cookie).toContain('zoom=1.5');
    expect(document.documentElement.style.getPropertyValue('zoom')).toBe('1.5');
    press({ key: '0', code: 'Digit0' });
    expect(document.cookie).toContain('zoom=1');
    expect(document.documentElement.style.getPropertyValue('zoom')).toBe('');
  });

  it('leaves other keys to the page', () => {
    stop = followZoomShortcuts();
    expect(press({ key: 'b', code: 'KeyB' }).defaultPrevented).toBe(false);
    expect(document.cookie).not.toContain('zoom=');
  });
});
