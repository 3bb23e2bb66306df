// The one message being edited in place, per window: opening another ends the first.
import { create } from 'zustand';
import { idText, type Id } from '../model/types';

interface EditState {
  editingId: string | null;
  start: (id: Id) => void;
  stop: () => void;
}

export const useEditing = create<EditState>((set) => ({
  editingId: null,
  start: (id) => set({ editingId: idText(id) || null }),
  stop: () => set({ editingId: null }),
}));
