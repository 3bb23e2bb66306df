/** Two initials; an Arabic family name's article "ال" is passed over ("خالد المنصور" → "خ م"). */
export function initialsOf(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean).slice(0, 2);
  return words
    .map((word, index) => (index > 0 && word.startsWith('ال') && word.length > 2 ? word.slice(2, 3) : word.slice(0, 1)).toUpperCase())
    .join(' ');
}
