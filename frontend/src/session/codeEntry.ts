// What one input event does to the six-character code, wherever it lands.

export const CODE_LENGTH = 6;

export interface CodeEntry {
  value: string;
  /** The slot that takes the focus next. */
  focus: number;
}

/**
 * `raw` is what the slot at `index` holds after the event: one typed character (possibly beside
 * the one it already had), or a whole code from autofill or paste. A full code fills every slot
 * from the first; shorter text goes in from the slot, never leaving an empty slot before it.
 */
export function enterIntoSlot(current: string, index: number, raw: string): CodeEntry {
  let typed = raw.replace(/\s/g, '');
  const had = current[index] ?? '';
  // A character typed into a filled slot arrives beside the one it replaces.
  if (had && typed.length === 2 && typed.includes(had)) typed = typed[0] === had ? typed[1] : typed[0];
  if (!typed) return { value: current, focus: index };
  if (typed.length >= CODE_LENGTH) return { value: typed.slice(0, CODE_LENGTH), focus: CODE_LENGTH - 1 };
  const start = Math.min(index, current.length);
  const value = (current.slice(0, start) + typed + current.slice(start + typed.length)).slice(0, CODE_LENGTH);
  return { value, focus: Math.min(start + typed.length, CODE_LENGTH - 1) };
}

/** A code is handed on when an entry completes it; the same complete code is not handed on twice. */
export const completes = (before: string, after: string): boolean => after.length === CODE_LENGTH && after !== before;
