// Local adjustments of the unread counters carried in the cached session.
import type { QueryClient } from '@tanstack/react-query';
import type { SessionEntry } from '../../../session/session';
import { sessionKey } from '../keys';
import type { MentionCounterKey, UnreadCounterKey, UnreadCounters } from '../types';

export type CounterKey = UnreadCounterKey | MentionCounterKey;

const groupOf = (key: CounterKey): 'unread_chats' | 'unread_mentions' => (key.endsWith('_mentions') ? 'unread_mentions' : 'unread_chats');

type CounterSession = UnreadCounters & Record<string, unknown>;

/** Adds n to one counter, never below 0; no session, nothing. */
export function addToCounter<T extends { data: CounterSession | null } | undefined>(entry: T, key: CounterKey, n: number): T {
  if (!entry?.data || n === 0) return entry;
  const group = groupOf(key);
  const counters = (entry.data[group] ?? {}) as Record<string, number | undefined>;
  const next = Math.max((counters[key] ?? 0) + n, 0);
  if (next === (counters[key] ?? 0) && key in counters) return entry;
  return { ...entry, data: { ...entry.data, [group]: { ...counters, [key]: next } } };
}

export function setCounter<T extends { data: CounterSession | null } | undefined>(entry: T, key: CounterKey, value: number): T {
  if (!entry?.data) return entry;
  const group = groupOf(key);
  const counters = (entry.data[group] ?? {}) as Record<string, number | undefined>;
  return { ...entry, data: { ...entry.data, [group]: { ...counters, [key]: Math.max(value, 0) } } };
}

type SessionEdit = (entry: SessionEntry | undefined) => SessionEntry | undefined;

/** Edits held while a batch of realtime events is applied, per query client. */
const held = new Map<QueryClient, SessionEdit[]>();

/**
 * Runs `work` with the session's counter edits held, then makes them in one write, in the same
 * order: a busy conversation's events otherwise write (and deeply compare) the whole session
 * once each, and a message raised and then read at once would wake every view of the session
 * twice for counters that end where they began.
 */
export function holdingSessionCounters(client: QueryClient, work: () => void): void {
  if (held.has(client)) {
    work();
    return;
  }
  const edits: SessionEdit[] = [];
  held.set(client, edits);
  try {
    work();
  } finally {
    held.delete(client);
    if (edits.length > 0) client.setQueryData<SessionEntry>(sessionKey(), (entry) => edits.reduce((current, edit) => edit(current), entry));
  }
}

function editSession(client: QueryClient, edit: SessionEdit): void {
  const edits = held.get(client);
  if (edits) edits.push(edit);
  else client.setQueryData<SessionEntry>(sessionKey(), edit);
}

export function addSessionCounter(client: QueryClient, key: CounterKey, n: number): void {
  editSession(client, (entry) => addToCounter(entry as { data: CounterSession | null } | undefined, key, n) as SessionEntry | undefined);
}

export function setSessionCounter(client: QueryClient, key: CounterKey, value: number): void {
  editSession(client, (entry) => setCounter(entry as { data: CounterSession | null } | undefined, key, value) as SessionEntry | undefined);
}

/** Adds a delta to unread_channels, floor 0. */
export function addChannelsUnread(client: QueryClient, delta: number): void {
  editSession(client, (entry) => {
    if (!entry?.data || !Number.isFinite(delta) || delta === 0) return entry;
    const current = Number(entry.data.unread_channels ?? 0) || 0;
    return { ...entry, data: { ...entry.data, unread_channels: Math.max(current + delta, 0) } };
  });
}

export function readCounters(client: QueryClient): UnreadCounters | undefined {
  return (client.getQueryData<SessionEntry>(sessionKey())?.data ?? undefined) as UnreadCounters | undefined;
}
