// WCAG 2.1 contrast arithmetic for the theme's colour tokens and the role colours that
// administrators choose. Pure: no DOM, so the token pairs are checked in unit tests.

export type Rgb = readonly [number, number, number];

/** "#rgb" or "#rrggbb" to channels 0..255; undefined for anything else. */
export function parseHex(text: string): Rgb | undefined {
  const match = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(text.trim());
  if (!match) return undefined;
  const digits = match[1].length === 3 ? [...match[1]].map((d) => d + d).join('') : match[1];
  return [0, 2, 4].map((at) => parseInt(digits.slice(at, at + 2), 16)) as unknown as Rgb;
}

function channel(value: number): number {
  const c = value / 255;
  return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

export function relativeLuminance([r, g, b]: Rgb): number {
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

export function contrastRatio(a: Rgb, b: Rgb): number {
  const [light, dark] = [relativeLuminance(a), relativeLuminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

/** A colour drawn at `alpha` over an opaque background, as the screen shows it. */
export function over(color: Rgb, alpha: number, background: Rgb): Rgb {
  return color.map((c, i) => Math.round(c * alpha + background[i] * (1 - alpha))) as unknown as Rgb;
}

/** WCAG 2.1 AA minimum: 4.5:1 for body text, 3:1 for large text and the parts of controls. */
export const AA_TEXT = 4.5;
export const AA_LARGE = 3;
