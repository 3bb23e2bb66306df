// The timeline operations applied to the QueryCache by key: "all timelines of C" are every
// entry under ["chat_messages_", C]; "the timeline of C" is the one without filters.
import type { QueryClient } from '@tanstack/react-query';
import { chatKeys } from '../keys';
import type { ChatMessage, Id, TempMessageId, TimelineData } from '../types';
import * as edits from './timelineEdits';
import { refetchConversationLists } from './listCache';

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

export const markReceiptRead = (client: QueryClient, conversationId: Id, messageId: Id, memberId: Id, now: string = new Date().toISOString()) =>
  editTimelines(client, conversationId, (data) => edits.markReceipt(data, messageId, memberId, now));
