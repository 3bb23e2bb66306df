// The one call this client is in, and whether its window is minimized. Small enough to load
// with the chat route: call buttons read it to say "You're in this call".
import { create } from 'zustand';
import type { ActiveCall } from './types';

interface ActiveCallState {
  call: ActiveCall | null;
  minimized: boolean;
  joining: boolean;
  setCall(call: ActiveCall): void;
  clear(): void;
  setMinimized(minimized: boolean): void;
  setJoining(joining: boolean): void;
}

export const useActiveCall = create<ActiveCallState>((set) => ({
  call: null,
  minimized: false,
  joining: false,
  // A new session always opens the window; the same one keeps its state.
  setCall: (call) => set((state) => ({ call, minimized: state.call?.sessionId === call.sessionId ? state.minimized : false })),
  clear: () => set({ call: null, minimized: false }),
  setMinimized: (minimized) => set({ minimized }),
  setJoining: (joining) => set({ joining }),
}));
