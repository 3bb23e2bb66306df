// Upload progress and the in-flight mark per temporary message id. Kept outside React because the
// timeline is virtualised: a row may be unmounted and drawn again while its upload still runs.

export interface UploadProgress {
  total: number;
  loaded: number;
  percentage: number;
}

export interface UploadState {
  progress: UploadProgress;
  error: string | null;
  isPending: boolean;
}

export const INITIAL_UPLOAD_STATE: UploadState = Object.freeze({
  progress: Object.freeze({ total: 0, loaded: 0, percentage: 0 }),
  error: null,
  isPending: false,
}) as UploadState;

interface Entry {
  state: UploadState;
  inFlight: boolean;
}

const entries = new Map<string, Entry>();
const listeners = new Map<string, Set<() => void>>();

function entry(tempId: string): Entry {
  let found = entries.get(tempId);
  if (!found) {
    found = { state: INITIAL_UPLOAD_STATE, inFlight: false };
    entries.set(tempId, found);
  }
  return found;
}

function notify(tempId: string): void {
  listeners.get(tempId)?.forEach((listener) => listener());
}

export const uploadStore = {
  get(tempId: string): UploadState {
    return entries.get(tempId)?.state ?? INITIAL_UPLOAD_STATE;
  },
  set(tempId: string, next: Partial<UploadState>): void {
    const current = entry(tempId);
    current.state = { ...current.state, ...next };
    notify(tempId);
  },
  reset(tempId: string): void {
    entry(tempId).state = INITIAL_UPLOAD_STATE;
    notify(tempId);
  },
  isInFlight(tempId: string): boolean {
    return entries.get(tempId)?.inFlight ?? false;
  },
  setInFlight(tempId: string, inFlight: boolean): void {
    entry(tempId).inFlight = inFlight;
  },
  subscribe(tempId: string, listener: () => void): () => void {
    let set = listeners.get(tempId);
    if (!set) {
      set = new Set();
      listeners.set(tempId, set);
    }
    set.add(listener);
    return () => {
      set.delete(listener);
      if (set.size === 0) listeners.delete(tempId);
    };
  },
  /** Drops what is kept for a message whose server copy has arrived. */
  forget(tempId: string): void {
    entries.delete(tempId);
  },
};
