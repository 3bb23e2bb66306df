import { browserStorage, StorageKeys, type KeyValueStorage } from '../preferences/localStore';

export interface RandomSource {
  getRandomValues(array: Uint8Array<ArrayBuffer>): Uint8Array<ArrayBuffer>;
  randomUUID?: () => string;
}

/**
 * A version-4 UUID. randomUUID exists only in secure contexts, so a page served over plain
 * http on a LAN address builds one from getRandomValues (RFC 9562, section 5.4).
 */
export function randomUuid(source: RandomSource = crypto): string {
  if (typeof source.randomUUID === 'function') return source.randomUUID();
  const bytes = source.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const hex = Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** Reads or creates the device's id; concurrent first callers share one pending answer. */
export function createDeviceIdSource(storage: () => KeyValueStorage | undefined = browserStorage, newId: () => string = randomUuid) {
  let pending: Promise<string> | undefined;
  return function getDeviceId(): Promise<string> {
    pending ??= (async () => {
      try {
        const store = storage();
        if (!store) throw new Error('local storage is not available');
        const existing = store.getItem(StorageKeys.deviceId);
        if (existing) return existing;
        const created = newId();
        store.setItem(StorageKeys.deviceId, created);
        return created;
      } catch (error) {
        console.error('Error getting device ID:', error);
        return newId();
      }
    })();
    return pending;
  };
}

export const getDeviceId = createDeviceIdSource();
