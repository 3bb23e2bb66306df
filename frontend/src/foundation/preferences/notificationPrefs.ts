// The member's choice, on this device, of desktop alerts and the incoming-message sound.
import { create } from 'zustand';
import { readJson, StorageKeys, writeJson, type KeyValueStorage } from './localStore';

export interface NotificationPrefs {
  /** desktop notifications for new messages while the window is in the background */
  enabled: boolean;
  /** the incoming-message sound, and the notifications' own sound */
  sound: boolean;
}

export const DEFAULT_NOTIFICATION_PREFS: NotificationPrefs = { enabled: true, sound: true };

/** Stored values over the defaults; anything that is not a boolean counts as absent. */
export function readNotificationPrefs(storage?: KeyValueStorage): NotificationPrefs {
  const stored = readJson<Record<string, unknown>>(StorageKeys.desktopNotifications, storage);
  const pick = (key: keyof NotificationPrefs) => (stored && typeof stored[key] === 'boolean' ? (stored[key] as boolean) : DEFAULT_NOTIFICATION_PREFS[key]);
  return { enabled: pick('enabled'), sound: pick('sound') };
}

interface NotificationPrefsStore extends NotificationPrefs {
  set(change: Partial<NotificationPrefs>): void;
}

export const useNotificationPrefs = create<NotificationPrefsStore>((set, get) => ({
  ...readNotificationPrefs(),
  set(change) {
    const next = { enabled: get().enabled, sound: get().sound, ...change };
    writeJson(StorageKeys.desktopNotifications, next);
    set(next);
  },
}));

// Another window of the same client changed them.
if (typeof window !== 'undefined') {
  window.addEventListener('storage', (event) => {
    if (event.key === StorageKeys.desktopNotifications) useNotificationPrefs.setState(readNotificationPrefs());
  });
}
