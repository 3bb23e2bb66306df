import { browserStorage, StorageKeys, type KeyValueStorage } from '../preferences/localStore';

function randomUuid(): string {
  return crypto.randomUUID();
}

/** Reads or creates the device's id; concurrent first callers share one pending answer. */
export function createDeviceIdSource(storage: () => KeyValueStorage | undefined = browserStorage) {
  let pending: Promise<string> | undefined;
  return function getDeviceId(): Promise<string> {
    pending ??= (async () => {
      try {
        const store = storage();
        if (!store) throw new Error('local storage is not available');
        const existing = store.getItem(StorageKeys.deviceId);
        if (existing) return existing;
        const created = randomUuid();
        store.setItem(StorageKeys.deviceId, created);
        return created;
      } catch (error) {
        console.error('Error getting device ID:', error);
        return randomUuid();
      }
    })();
    return pending;
  };
}

export const getDeviceId = createDeviceIdSource();
