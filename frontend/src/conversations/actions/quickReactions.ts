// The quick reactions offered first: the member's most used emojis, kept on this device under
// "user-reactions". Pure rules here; the store that persists them is in quickReactionStore.ts.

export interface QuickEmoji {
  /** The picker's id ("+1", "joy"); absent for emojis known only by their character. */
  id?: string;
  native: string;
}

export interface QuickReaction {
  emoji: QuickEmoji;
  count: number;
  /** Epoch milliseconds. */
  lastUsed: number;
}

export const QUICK_ROW_SIZE = 5;

export const INITIAL_EMOJIS: readonly QuickEmoji[] = [
  { id: '+1', native: '👍' },
  { id: 'grinning', native: '😀' },
  { id: 'joy', native: '😂' },
  { id: 'grin', native: '😁' },
  { id: 'smiley', native: '😃' },
];

export const initialQuickReactions = (now: number): QuickReaction[] => INITIAL_EMOJIS.map((emoji) => ({ emoji: { ...emoji }, count: 0, lastUsed: now }));

const isInitial = (native: string) => INITIAL_EMOJIS.some((emoji) => emoji.native === native);

/** Most used first, then most recently used; the first five make the quick row. */
export function quickRow(list: readonly QuickReaction[]): QuickReaction[] {
  return [...list].sort((a, b) => b.count - a.count || b.lastUsed - a.lastUsed).slice(0, QUICK_ROW_SIZE);
}

/** The list after the member added (true) or took back (false) a reaction with this emoji. */
export function recordReaction(list: readonly QuickReaction[], emoji: QuickEmoji, added: boolean, now: number): QuickReaction[] {
  const at = list.findIndex((entry) => entry.emoji.native === emoji.native);
  if (added) {
    if (at < 0) return [...list, { emoji: { ...emoji }, count: 1, lastUsed: now }];
    return list.map((entry, index) => (index === at ? { ...entry, count: entry.count + 1, lastUsed: now } : entry));
  }
  if (at < 0) return [...list];
  const entry = list[at];
  if (entry.count <= 1) {
    // One of the first five stays offered, at zero; any other emoji leaves the list.
    if (isInitial(entry.emoji.native)) return list.map((item, index) => (index === at ? { ...item, count: 0, lastUsed: now } : item));
    return list.filter((_, index) => index !== at);
  }
  return list.map((item, index) => (index === at ? { ...item, count: item.count - 1, lastUsed: now } : item));
}

/** The stored text read back; anything unreadable starts over from the initial five. */
export function parseQuickReactions(text: string | null, now: number): QuickReaction[] {
  if (!text) return initialQuickReactions(now);
  try {
    const parsed: unknown = JSON.parse(text);
    if (!Array.isArray(parsed)) return initialQuickReactions(now);
    const list = parsed.filter(
      (entry): entry is QuickReaction =>
        !!entry &&
        typeof entry === 'object' &&
        typeof (entry as QuickReaction).emoji?.native === 'string' &&
        (entry as QuickReaction).emoji.native !== '' &&
        Number.isFinite((entry as QuickReaction).count) &&
        Number.isFinite((entry as QuickReaction).lastUsed),
    );
    return list.length > 0 ? list : initialQuickReactions(now);
  } catch {
    return initialQuickReactions(now);
  }
}
