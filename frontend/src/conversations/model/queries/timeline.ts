// The message cursor of one conversation or thread, loaded page by page (newest first).
import { infiniteQueryOptions, useInfiniteQuery, type QueryClient } from '@tanstack/react-query';
import { api, Endpoints } from '../../../foundation/api';
import { chatKeys, type KeyParams } from '../keys';
import { mergeNewerMessages } from '../cache/timelineCache';
import { newestIdentified } from '../timeline';
import { idText, type ChatMessage, type Id, type MessagePage, type TimelineCursor, type TimelineData } from '../types';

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
