// The inbox's local state: read filter (kept on the device), hidden channels, select mode, the
// open conversation and the last channel set a backfill ran for (all for the page's lifetime).
import { create } from 'zustand';
import { parseReadFilter, READ_FILTER_KEY } from './rules';
import type { ReadFilter } from './types';

function storedFilter(): ReadFilter {
  try {
    return parseReadFilter(window.localStorage.getItem(READ_FILTER_KEY));
  } catch {
    return 'all';
  }
}

export type InboxDialog = 'add' | 'connected' | 'filter' | null;

interface InboxState {
  readFilter: ReadFilter;
  hidden: ReadonlySet<string>;
  selectMode: boolean;
  selected: ReadonlySet<string>;
  openId: string | null;
  contactOpen: boolean;
  dialog: InboxDialog;
  lastSignature: string | null;
  backfillError: string | null;
  setReadFilter(filter: ReadFilter): void;
  setHidden(hidden: ReadonlySet<string>): void;
  setSelectMode(on: boolean): void;
  setSelected(selected: ReadonlySet<string>): void;
  open(id: string | null): void;
  setContactOpen(open: boolean): void;
  setDialog(dialog: InboxDialog): void;
  setBackfill(signature: string | null, error: string | null): void;
}

export const useInboxState = create<InboxState>((set) => ({
  readFilter: storedFilter(),
  hidden: new Set(),
  selectMode: false,
  selected: new Set(),
  openId: null,
  contactOpen: false,
  dialog: null,
  lastSignature: null,
  backfillError: null,
  setReadFilter: (readFilter) => {
    try {
      window.localStorage.setItem(READ_FILTER_KEY, readFilter);
    } catch {
      // Storage refused (private mode): the filter still applies for this page.
    }
    set({ readFilter, selected: new Set() });
  },
  setHidden: (hidden) => set({ hidden }),
  setSelectMode: (selectMode) => set({ selectMode, selected: new Set() }),
  setSelected: (selected) => set({ selected }),
  open: (openId) => set({ openId, contactOpen: false }),
  setContactOpen: (contactOpen) => set({ contactOpen }),
  setDialog: (dialog) => set({ dialog }),
  setBackfill: (lastSignature, backfillError) => set({ lastSignature, backfillError }),
}));
