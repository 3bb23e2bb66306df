// Read state shared by the list and timeline caches: my receipt on a cached timeline, a refetch of
// the lists when the server moved read marks, and my own reads kept against list answers that
// left the server before them. Both caches use it; neither imports the other.
import type { QueryClient } from '@tanstack/react-query';
import * as edits from './cache/timelineEdits';
import { chatKeys } from './keys';
import { idText, type Conversation, type Id, type TimelineData } from './types';

const logged = (what: string) => (error: unknown) => console.warn(`Refetch of ${what} failed:`, error);

export function refetchConversationLists(client: QueryClient): void {
  client.invalidateQueries({ queryKey: chatKeys.lists() }).catch(logged('conversation lists'));
}

/** Marks my receipt on a message read in every cached timeline of the conversation. */
export function markReceiptRead(client: QueryClient, conversationId: Id, messageId: Id, memberId: Id, now: string = new Date().toISOString()): void {
  client.setQueriesData<TimelineData>({ queryKey: chatKeys.timelinesOf(conversationId) }, (data) => (data ? edits.markReceipt(data, messageId, memberId, now) : data));
}

// The member's own reads, remembered per cache. A list answer can leave the server before a read
// mark reaches it (a refetch in flight as a conversation is opened, the socket and the REST request
// taking different roads), and would put back a badge the member has already cleared.

export interface ReadMark {
  id: string;
  created_at?: string | null;
}

const readMarks = new WeakMap<QueryClient, Map<string, ReadMark>>();

const timeOf = (value: string | null | undefined) => Date.parse(value ?? '') || 0;

/** Remembers that the member read the conversation up to `message` (the newer mark is kept). */
export function noteRead(client: QueryClient, conversationId: Id, message: { id?: Id | null; created_at?: string | null }): void {
  const id = idText(message.id);
  if (!id) return;
  let marks = readMarks.get(client);
  if (!marks) readMarks.set(client, (marks = new Map()));
  const key = idText(conversationId);
  const kept = marks.get(key);
  if (kept && timeOf(kept.created_at) > timeOf(message.created_at)) return;
  marks.set(key, { id, created_at: message.created_at ?? null });
}

/**
 * A record whose last message the member has already read has nothing unread, whatever counts it
 * was sent with. A different message of the same time is not known to be older, so it is left alone.
 */
export function afterLocalRead<T extends Conversation>(conversation: T, mark: ReadMark | undefined): T {
  if (!mark || !(conversation.unread_count || conversation.un_read_mentions_count)) return conversation;
  const last = conversation.last_message;
  if (!last) return conversation;
  const lastTime = timeOf(last.created_at);
  const covered = idText(last.id) === mark.id || (lastTime > 0 && lastTime < timeOf(mark.created_at));
  return covered ? { ...conversation, unread_count: 0, un_read_mentions_count: 0 } : conversation;
}

/** Forgets the member's reads: they belong to one member in one workspace. */
export function forgetLocalReads(client: QueryClient): void {
  readMarks.delete(client);
}

/** A list as the server sent it, with the reads the member made meanwhile kept. */
export function withLocalReads<T extends Conversation>(client: QueryClient, list: T[]): T[] {
  const marks = readMarks.get(client);
  if (!marks || marks.size === 0) return list;
  return list.map((conversation) => afterLocalRead(conversation, marks.get(idText(conversation.id))));
}
