// Local storage access where a value that does not parse counts as absent and a
// storage that throws (private mode, quota) never breaks the caller.

export type KeyValueStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

export function browserStorage(): KeyValueStorage | undefined {
  try {
    return typeof window === 'undefined' ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
}

export function readJson<T>(key: string, storage: KeyValueStorage | undefined = browserStorage()): T | undefined {
  try {
    const text = storage?.getItem(key);
    if (text === null || text === undefined) return undefined;
    return JSON.parse(text) as T;
  } catch {
    return undefined;
  }
}

export function writeJson(key: string, value: unknown, storage: KeyValueStorage | undefined = browserStorage()): void {
  try {
    storage?.setItem(key, JSON.stringify(value));
  } catch (error) {
    console.warn(`Could not store "${key}":`, error);
  }
}

export function readText(key: string, storage: KeyValueStorage | undefined = browserStorage()): string | undefined {
  try {
    return storage?.getItem(key) ?? undefined;
  } catch {
    return undefined;
  }
}

export function writeText(key: string, value: string, storage: KeyValueStorage | undefined = browserStorage()): void {
  try {
    storage?.setItem(key, value);
  } catch (error) {
    console.warn(`Could not store "${key}":`, error);
  }
}

export function removeKey(key: string, storage: KeyValueStorage | undefined = browserStorage()): void {
  try {
    storage?.removeItem(key);
  } catch {
    // nothing stored is as good as removed
  }
}

/** Every key this client keeps in local storage. */
export const StorageKeys = {
  calendarType: 'calendarType',
  i18nextLng: 'i18nextLng',
  workspace: 'workspace',
  deviceId: 'tovrin_device_id',
  visitedChats: 'visited-chats',
  visitedThreads: 'visited-threads',
  chatListSize: 'chatListSize',
  contactsFilter: 'contactsFilter',
  userReactions: 'user-reactions',
  miniAppsPreferences: 'mini-apps-preferences',
  expandNavbar: 'expandNavbar',
  isAppReady: 'isAppReady',
  resendOtpTimerPrefix: 'resend-otp-timer-',
  desktopNotifications: 'desktop-notifications',
} as const;
