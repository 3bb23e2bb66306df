// The theme's text and control colours against its surfaces, read from the style sheet itself,
// so a changed token that drops below WCAG 2.1 AA fails here.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { AA_LARGE, AA_TEXT, contrastRatio, over, parseHex, type Rgb } from './contrast';

const css = readFileSync(fileURLToPath(new URL('../../styles/index.css', import.meta.url)), 'utf8');

function declarations(block: string): Map<string, string> {
  return new Map([...block.matchAll(/--([\w-]+)\s*:\s*([^;]+);/g)].map((m) => [m[1], m[2].trim()]));
}

function blockOf(selector: string): string {
  const at = css.search(new RegExp(`^${selector.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}\\s*\\{`, 'm'));
  if (at < 0) throw new Error(`no "${selector}" block in index.css`);
  return css.slice(at, css.indexOf('}', at));
}

const base = declarations(blockOf('@theme'));
const themes: Record<'light' | 'dark' | 'light frame in dark', Map<string, string>> = {
  light: base,
  dark: new Map([...base, ...declarations(blockOf('.dark'))]),
  'light frame in dark': new Map([...base, ...declarations(blockOf('.dark')), ...declarations(blockOf('.dark .light'))]),
};

/** A token's colour in a theme, following var() references. */
function token(theme: Map<string, string>, name: string, depth = 0): Rgb {
  const value = theme.get(name);
  if (value === undefined || depth > 5) throw new Error(`token --${name} is not defined`);
  const ref = /^var\(--([\w-]+)\)$/.exec(value);
  if (ref) return token(theme, ref[1], depth + 1);
  const rgb = parseHex(value);
  if (!rgb) throw new Error(`--${name} is not a hex colour: ${value}`);
  return rgb;
}

const WHITE = parseHex('#ffffff')!;

describe('contrast arithmetic', () => {
  it.each([
    ['#000000', '#ffffff', 21],
    ['#ffffff', '#ffffff', 1],
    ['#777777', '#ffffff', 4.48],
    ['#767676', '#ffffff', 4.54],
  ])('%s on %s is %s:1', (a, b, ratio) => {
    expect(contrastRatio(parseHex(a)!, parseHex(b)!)).toBeCloseTo(ratio, 2);
  });

  it('blends a translucent colour over its background', () => {
    expect(over(WHITE, 0.5, parseHex('#000000')!)).toEqual([128, 128, 128]);
  });

  it.each(['', '#12', 'red', '#12345g'])('rejects %j', (text) => {
    expect(parseHex(text)).toBeUndefined();
  });
});

type Pair = [theme: keyof typeof themes, foreground: string, background: string, minimum: number];

// Text tokens on every surface they are drawn on; controls and the focus ring at the 3:1 of UI parts.
const PAIRS: Pair[] = [
  ...(['ink', 'ink-2', 'ink-3', 'primary', 'destructive'] as const).flatMap((fg) =>
    (['surface', 'surface-2', 'primary-soft'] as const).map((bg): Pair => ['light', fg, bg, AA_TEXT]),
  ),
  ['light', 'focus', 'surface', AA_LARGE],
  ['light', 'focus', 'surface-2', AA_LARGE],
  ['dark', 'night-ink', 'night', AA_TEXT],
  ['dark', 'ink-3', 'night', AA_TEXT],
  ['dark', 'focus', 'night', AA_LARGE],
  ['light frame in dark', 'ink-3', 'surface', AA_TEXT],
  ['light frame in dark', 'ink-3', 'surface-2', AA_TEXT],
  ['light frame in dark', 'focus', 'surface', AA_LARGE],
];

describe('theme tokens meet WCAG 2.1 AA', () => {
  it.each(PAIRS)('%s: --color-%s on --color-%s', (theme, fg, bg, minimum) => {
    const colours = themes[theme];
    expect(contrastRatio(token(colours, `color-${fg}`), token(colours, `color-${bg}`))).toBeGreaterThanOrEqual(minimum);
  });

  it.each(['primary', 'primary-hover', 'destructive'])('light: white text on --color-%s', (bg) => {
    expect(contrastRatio(WHITE, token(themes.light, `color-${bg}`))).toBeGreaterThanOrEqual(AA_TEXT);
  });

  it('dark: secondary text on the selected row (primary at 25 % over the night surface)', () => {
    const dark = themes.dark;
    const selected = over(token(dark, 'color-primary'), 0.25, token(dark, 'color-night'));
    expect(contrastRatio(token(dark, 'color-ink-3'), selected)).toBeGreaterThanOrEqual(AA_TEXT);
  });
});
