// Conversations and threads whose panes were shown; catch-up walks these lists.
import { useSyncExternalStore } from 'react';
import { browserStorage, readJson, StorageKeys, writeJson, type KeyValueStorage } from '../../foundation/preferences/localStore';

export type VisitedKind = 'chats' | 'threads';

const KEYS: Record<VisitedKind, string> = { chats: StorageKeys.visitedChats, threads: StorageKeys.visitedThreads };
const listeners = new Set<() => void>();
const snapshots: Partial<Record<VisitedKind, string[]>> = {};

export function readVisited(kind: VisitedKind, storage: KeyValueStorage | undefined = browserStorage()): string[] {
  const value = readJson<unknown>(KEYS[kind], storage);
  return Array.isArray(value) ? value.map(String) : [];
}

/** Adds the id once; the lists are never trimmed. */
export function addVisited(kind: VisitedKind, id: string, storage: KeyValueStorage | undefined = browserStorage()): boolean {
  if (!id) return false;
  const list = readVisited(kind, storage);
  if (list.includes(id)) return false;
  writeJson(KEYS[kind], [...list, id], storage);
  delete snapshots[kind];
  listeners.forEach((listener) => listener());
  return true;
}

function snapshot(kind: VisitedKind): string[] {
  return (snapshots[kind] ??= readVisited(kind));
}

export function useVisited(kind: VisitedKind): string[] {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => snapshot(kind),
  );
}
