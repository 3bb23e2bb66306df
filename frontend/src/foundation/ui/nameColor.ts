// Avatar colour from a name: a fixed hash of its UTF-16 code units mapped onto the hue circle.

export function nameHash(name: string): number {
  let h = 0;
  for (let i = 0; i < name.length; i += 1) {
    const shifted = (h | 0) << 5;
    h = name.charCodeAt(i) + (shifted - h);
  }
  return h;
}

export function nameColor(name: string | null | undefined): string {
  return `hsl(${Math.abs(nameHash(name ?? '')) % 360}, 70%, 40%)`;
}

/** The character shown on an avatar without a picture. */
export function avatarInitial(name: string | null | undefined): string {
  const first = Array.from((name ?? '').trim())[0];
  return first ? first.toUpperCase() : '?';
}
