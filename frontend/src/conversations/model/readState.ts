// Read state shared by the list and timeline caches: my receipt on a cached timeline, and a
// refetch of the lists when the server moved read marks. Both caches use it; neither imports the other.
import type { QueryClient } from '@tanstack/react-query';
import * as edits from './cache/timelineEdits';
import { chatKeys } from './keys';
import type { Id, TimelineData } from './types';

const logged = (what: string) => (error: unknown) => console.warn(`Refetch of ${what} failed:`, error);

export function refetchConversationLists(client: QueryClient): void {
  client.invalidateQueries({ queryKey: chatKeys.lists() }).catch(logged('conversation lists'));
}

/** Marks my receipt on a message read in every cached timeline of the conversation. */
export function markReceiptRead(client: QueryClient, conversationId: Id, messageId: Id, memberId: Id, now: string = new Date().toISOString()): void {
  client.setQueriesData<TimelineData>({ queryKey: chatKeys.timelinesOf(conversationId) }, (data) => (data ? edits.markReceipt(data, messageId, memberId, now) : data));
}
