// The quick reactions of this device, kept in local storage under "user-reactions".
import { create } from 'zustand';
import { parseQuickReactions, quickRow, recordReaction, type QuickEmoji, type QuickReaction } from './quickReactions';

export const QUICK_REACTIONS_KEY = 'user-reactions';

function read(): QuickReaction[] {
  let text: string | null = null;
  try {
    text = localStorage.getItem(QUICK_REACTIONS_KEY);
  } catch {
    // storage refused (private mode): the initial five for this session
  }
  return parseQuickReactions(text, Date.now());
}

function write(list: QuickReaction[]): void {
  try {
    localStorage.setItem(QUICK_REACTIONS_KEY, JSON.stringify(list));
  } catch (error) {
    console.warn('Quick reactions could not be stored:', error);
  }
}

interface QuickReactionState {
  list: QuickReaction[];
  record: (emoji: QuickEmoji, added: boolean) => void;
}

export const useQuickReactions = create<QuickReactionState>((set, get) => ({
  list: read(),
  record: (emoji, added) => {
    const list = recordReaction(get().list, emoji, added, Date.now());
    write(list);
    set({ list });
  },
}));

/** The five emojis of the quick row, as characters. */
export function useQuickRow(): string[] {
  const list = useQuickReactions((state) => state.list);
  return quickRow(list).map((entry) => entry.emoji.native);
}
