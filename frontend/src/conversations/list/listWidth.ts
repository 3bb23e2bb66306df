import { readJson, StorageKeys, writeJson, type KeyValueStorage, browserStorage } from '../../foundation/preferences/localStore';

export const LIST_WIDTH = { min: 183, max: 351, initial: 300 } as const;
export const RAIL_WIDTH = 79;

export function clampListWidth(width: number): number {
  if (!Number.isFinite(width)) return LIST_WIDTH.initial;
  return Math.min(LIST_WIDTH.max, Math.max(LIST_WIDTH.min, Math.round(width)));
}

/**
 * The width while dragging the handle on the list's end edge. The end edge is on the
 * right in left-to-right layouts and on the left in Arabic, so a pointer moving left
 * widens the list there.
 */
export function resizedListWidth(startWidth: number, pointerDeltaX: number, direction: 'ltr' | 'rtl'): number {
  const towardsEnd = direction === 'rtl' ? -pointerDeltaX : pointerDeltaX;
  return clampListWidth(startWidth + towardsEnd);
}

/** The stored width; anything but a number counts as absent. */
export function readListWidth(storage: KeyValueStorage | undefined = browserStorage()): number {
  const stored = readJson<unknown>(StorageKeys.chatListSize, storage);
  return typeof stored === 'number' ? clampListWidth(stored) : LIST_WIDTH.initial;
}

export function writeListWidth(width: number, storage: KeyValueStorage | undefined = browserStorage()): void {
  writeJson(StorageKeys.chatListSize, clampListWidth(width), storage);
}
