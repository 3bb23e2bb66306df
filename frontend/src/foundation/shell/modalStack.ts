import { create } from 'zustand';

interface ModalStackState {
  openIds: string[];
  properties: Record<string, unknown>;
  versions: Record<string, number>;
  open(id: string, properties?: unknown): void;
  openAfter(newId: string, afterId: string, properties?: unknown): void;
  close(id: string): void;
  closeAll(): void;
}

export const useModalStack = create<ModalStackState>((set) => ({
  openIds: [],
  properties: {},
  versions: {},
  open(id, properties) {
    set((state) => ({
      properties: { ...state.properties, [id]: properties },
      versions: { ...state.versions, [id]: state.openIds.includes(id) ? (state.versions[id] ?? 0) + 1 : 1 },
      openIds: [...state.openIds.filter((item) => item !== id), id],
    }));
  },
  openAfter(newId, afterId, properties) {
    set((state) => {
      const ids = state.openIds.filter((item) => item !== newId);
      const at = ids.indexOf(afterId);
      if (at === -1) ids.push(newId);
      else ids.splice(at + 1, 0, newId);
      return { openIds: ids, properties: { ...state.properties, [newId]: properties }, versions: { ...state.versions, [newId]: state.versions[newId] ?? 1 } };
    });
  },
  close(id) {
    set((state) => {
      const properties = { ...state.properties };
      const versions = { ...state.versions };
      delete properties[id];
      delete versions[id];
      return { openIds: state.openIds.filter((item) => item !== id), properties, versions };
    });
  },
  closeAll() {
    set({ openIds: [] });
  },
}));

export const useGlobalLoading = create<{ loading: boolean; setLoading(value: boolean): void }>((set) => ({
  loading: false,
  setLoading: (loading) => set({ loading }),
}));
