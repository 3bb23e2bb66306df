// The room's media sets while a call is active (room identities), emptied when it ends.
import { create } from 'zustand';

export interface MediaSets {
  speaking: ReadonlySet<string>;
  micMuted: ReadonlySet<string>;
  cameraOn: ReadonlySet<string>;
  screenSharing: ReadonlySet<string>;
}

const empty = (): MediaSets => ({ speaking: new Set(), micMuted: new Set(), cameraOn: new Set(), screenSharing: new Set() });

export const useMediaSets = create<MediaSets & { replace(next: MediaSets): void; reset(): void }>((set) => ({
  ...empty(),
  replace: (next) => set(next),
  reset: () => set(empty()),
}));
