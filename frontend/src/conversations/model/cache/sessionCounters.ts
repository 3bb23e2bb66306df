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

export function addSessionCounter(client: QueryClient, key: CounterKey, n: number): void {
  client.setQueryData<SessionEntry>(sessionKey(), (entry) => addToCounter(entry as { data: CounterSession | null } | undefined, key, n) as SessionEntry | undefined);
}

export function setSessionCounter(client: QueryClient, key: CounterKey, value: number): void {
  client.setQueryData<SessionEntry>(sessionKey(), (entry) => setCounter(entry as { data: CounterSession | null } | undefined, key, value) as SessionEntry | undefined);
}

/** Adds a delta to unread_channels, floor 0. */
export function addChannelsUnread(client: QueryClient, delta: number): void {
  client.setQueryData<SessionEntry>(sessionKey(), (entry) => {
    if (!entry?.data || !Number.isFinite(delta) || delta === 0) return entry;
    const current = Number(entry.data.unread_channels ?? 0) || 0;
    return { ...entry, data: { ...entry.data, unread_channels: Math.max(current + delta, 0) } };
  });
}

export function readCounters(client: QueryClient): UnreadCounters | undefined {
  return (client.getQueryData<SessionEntry>(sessionKey())?.data ?? undefined) as UnreadCounters | undefined;
}
