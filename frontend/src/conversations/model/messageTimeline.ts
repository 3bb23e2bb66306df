// The message timeline of one conversation or thread: the cursor loaded page by page (newest
// first), catch-up, and the edits applied to the cached timelines by key ("all timelines of C"
// are every entry under ["chat_messages_", C]; "the timeline of C" is the one without filters).
import { infiniteQueryOptions, useInfiniteQuery, type QueryClient } from '@tanstack/react-query';
import { api, Endpoints } from '../../foundation/api';
import * as edits from './cache/timelineEdits';
import { chatKeys, type KeyParams } from './keys';
import { refetchConversationLists } from './readState';
import { newestIdentified } from './timeline';
import { idText, type ChatMessage, type Id, type MessagePage, type TempMessageId, type TimelineCursor, type TimelineData } from './types';

export type TimelineSource = 'chat' | 'thread';
export type CursorDirection = 'up' | 'down';

export const cursorPath = (id: Id, source: TimelineSource = 'chat') =>
  `${source === 'thread' ? '/threads' : Endpoints.CHATS}/${encodeURIComponent(idText(id))}/messages/cursor`;

/** One page in a direction from a message (-1: the newest page). */
export function fetchMessagePage(id: Id, cursor: TimelineCursor, direction: CursorDirection, source: TimelineSource = 'chat', filters: KeyParams = {}): Promise<MessagePage<ChatMessage>> {
  return api.getDirectionalPage<ChatMessage>(cursorPath(id, source), cursor, filters, direction);
}

export function timelineQuery(id: Id, source: TimelineSource = 'chat', filters: KeyParams = {}) {
  return infiniteQueryOptions({
    queryKey: chatKeys.timeline(id, filters),
    queryFn: ({ pageParam }) => fetchMessagePage(id, pageParam, 'up', source, filters),
    initialPageParam: -1 as TimelineCursor,
    getNextPageParam: (last: MessagePage<ChatMessage>): TimelineCursor | undefined =>
      last.hasNextPage && last.lastMessage && idText(last.lastMessage.id) !== '' ? last.lastMessage.id : undefined,
    // Never stale: only paging, catch-up and realtime edits change a timeline.
    staleTime: Infinity,
    retry: false,
    refetchOnWindowFocus: false,
    refetchOnReconnect: false,
    refetchOnMount: false,
    // Cache edits already keep untouched pages as they were; a deep compare of thousands of
    // messages on every event would only cost time.
    structuralSharing: false,
  });
}

export function useTimelineQuery(id: Id | null | undefined, source: TimelineSource = 'chat') {
  return useInfiniteQuery({ ...timelineQuery(id ?? '', source), enabled: idText(id) !== '' });
}

/**
 * Starts loading a conversation's newest page ahead of its pane; nothing happens when the
 * timeline is cached or already loading. Failures are left for the pane's own query to show.
 */
export function prefetchTimeline(client: QueryClient, id: Id, source: TimelineSource = 'chat'): void {
  if (idText(id) === '') return;
  void client.prefetchInfiniteQuery(timelineQuery(id, source));
}

/**
 * Brings one cached timeline up to date from its newest known message, page after page,
 * until the server says there is nothing more. Failures end it silently.
 */
export async function catchUpTimeline(client: QueryClient, id: Id, source: TimelineSource = 'chat'): Promise<number> {
  const cached = client.getQueriesData<TimelineData>({ queryKey: chatKeys.timelinesOf(id) }).find(([, data]) => data)?.[1];
  const newest = cached ? newestIdentified(cached.pages.flatMap((page) => page.data ?? [])) : undefined;
  if (!newest) return 0;
  let from: Id = newest.id;
  let added = 0;
  try {
    for (let guard = 0; guard < 1000; guard += 1) {
      const page = await fetchMessagePage(id, from, 'down', source);
      if (page.data.length > 0) {
        mergeNewerMessages(client, page.data, id);
        added += page.data.length;
      }
      if (!page.hasNextPage || page.data.length === 0) break;
      from = page.data[0].id;
    }
  } catch (error) {
    console.warn('Catch-up failed for', idText(id), error);
  }
  return added;
}

// Edits of the cached timelines.

type Edit = (data: TimelineData) => TimelineData | undefined;

/** Edits every cached timeline of a conversation; entries that do not exist stay absent. */
export function editTimelines(client: QueryClient, conversationId: Id, edit: Edit): void {
  client.setQueriesData<TimelineData>({ queryKey: chatKeys.timelinesOf(conversationId) }, (data) => (data ? edit(data) : data));
}

/** Edits the pane's timeline of a conversation only. */
export function editTimeline(client: QueryClient, conversationId: Id, edit: Edit): void {
  const key = chatKeys.timeline(conversationId);
  if (!client.getQueryData(key)) return;
  client.setQueryData<TimelineData>(key, (data) => (data ? edit(data) : data));
}

export function mergeIncomingMessage(client: QueryClient, message: ChatMessage, conversationId: Id, me: Id | undefined): void {
  editTimeline(client, conversationId, (data) => edits.mergeIncoming(data, message, me));
}

/** Gives the message a fresh temp id and puts it first; creates the timeline when none is cached. */
export function insertOptimisticMessage(client: QueryClient, message: ChatMessage, conversationId: Id): TempMessageId {
  const temp_id = edits.newTempMessageId();
  client.setQueryData<TimelineData>(chatKeys.timeline(conversationId), (data) => edits.insertOptimistic(data, { ...message, temp_id }));
  return temp_id;
}

export function mergeNewerMessages(client: QueryClient, list: readonly ChatMessage[], conversationId: Id): void {
  editTimelines(client, conversationId, (data) => edits.mergeNewer(data, list));
}

export const hideMessage = (client: QueryClient, id: Id, conversationId: Id) => editTimeline(client, conversationId, (data) => edits.hide(data, id));
export const removeMessage = (client: QueryClient, id: Id, conversationId: Id) => editTimeline(client, conversationId, (data) => edits.remove(data, id));
export const restoreMessage = (client: QueryClient, id: Id, conversationId: Id) => editTimeline(client, conversationId, (data) => edits.restore(data, id));

export const applyMessageEdit = (client: QueryClient, message: Pick<ChatMessage, 'id' | 'content' | 'created_at' | 'updated_at'>, conversationId: Id) =>
  editTimeline(client, conversationId, (data) => edits.applyEdit(data, message));

export const applyReactionAdded = (client: QueryClient, conversationId: Id, messageId: Id, react: string, memberId: Id) =>
  editTimeline(client, conversationId, (data) => edits.reactionAdded(data, messageId, react, memberId));

export const applyReactionRemoved = (client: QueryClient, conversationId: Id, messageId: Id, react: string, memberId: Id) =>
  editTimeline(client, conversationId, (data) => edits.reactionRemoved(data, messageId, react, memberId));

export function applyReadUpdate(client: QueryClient, conversationId: Id, messageId: Id): void {
  editTimeline(client, conversationId, (data) => edits.readUpdate(data, messageId));
  refetchConversationLists(client);
}

export function applyBulkRead(client: QueryClient, conversationId: Id, memberId: Id, messageIds: readonly Id[] | null | undefined, readAt: string): void {
  if (!messageIds || messageIds.length === 0) return;
  editTimeline(client, conversationId, (data) => edits.bulkRead(data, memberId, messageIds, readAt));
  refetchConversationLists(client);
}
