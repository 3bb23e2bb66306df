// The list operations applied to every cached conversation list ("chats-query") and thread
// list ("chats-threads"), and for membership and presence also to the cached conversation details.
import type { QueryClient } from '@tanstack/react-query';
import { chatKeys } from '../keys';
import type { ConversationKind, Id, LastMessage, OnlineParticipant } from '../types';
import { conversationKindOf, MENTION_COUNTER, UNREAD_COUNTER } from '../kinds';
import * as edits from './listEdits';
import { addSessionCounter, setSessionCounter, type CounterKey } from './sessionCounters';
import { markReceiptRead } from './timelineCache';

type ConversationFn = Parameters<typeof edits.mapConversationEntry>[1];

export function editConversationLists(client: QueryClient, fn: ConversationFn, options: { details?: boolean } = {}): void {
  const roots = [chatKeys.lists(), chatKeys.threadLists(), ...(options.details ? [chatKeys.allDetails()] : [])];
  for (const queryKey of roots) client.setQueriesData({ queryKey }, (entry: unknown) => edits.mapConversationEntry(entry, fn));
}

const logged = (what: string) => (error: unknown) => console.warn(`Refetch of ${what} failed:`, error);

/** Whether any cached conversation list holds the conversation. */
export function listsHold(client: QueryClient, conversationId: Id): boolean {
  return client
    .getQueriesData({ queryKey: chatKeys.lists() })
    .some(([, entry]) => edits.conversationsOf(entry).some((conversation) => String(conversation.id) === String(conversationId)));
}

export function refetchConversationLists(client: QueryClient): void {
  client.invalidateQueries({ queryKey: chatKeys.lists() }).catch(logged('conversation lists'));
}

export function refetchThreadListsOf(client: QueryClient, parentId: Id): void {
  client.invalidateQueries({ queryKey: chatKeys.threadListsOf(parentId) }).catch(logged('thread lists'));
}

export function bumpConversation(client: QueryClient, conversationId: Id, lastMessage: LastMessage, flags: { mentionsMe: boolean; fromMe: boolean }): void {
  editConversationLists(client, edits.bump(conversationId, { lastMessage, ...flags }));
}

function setCountEverywhere(client: QueryClient, conversationId: Id, field: edits.CountField, n: number): number {
  const { fn, drop } = edits.setCount(conversationId, field, n);
  editConversationLists(client, fn);
  return drop();
}

/**
 * Sets a conversation's unread count everywhere it is listed and lowers the session counter by
 * what it went down. A conversation held by several lists is counted once.
 */
export function setUnreadCount(client: QueryClient, conversationId: Id, n: number, messageId: Id | undefined, counter: CounterKey, me?: Id): void {
  if (messageId !== undefined && me !== undefined) markReceiptRead(client, conversationId, messageId, me);
  const drop = setCountEverywhere(client, conversationId, 'unread_count', n);
  if (drop !== 0) addSessionCounter(client, counter, -drop);
}

export function setMentionCount(client: QueryClient, conversationId: Id, n: number, counter: CounterKey): void {
  const drop = setCountEverywhere(client, conversationId, 'un_read_mentions_count', n);
  if (drop !== 0) addSessionCounter(client, counter, -drop);
}

export function setHasThreads(client: QueryClient, parentId: Id): void {
  client.setQueriesData({ queryKey: chatKeys.lists() }, (entry: unknown) => edits.mapConversationEntry(entry, edits.setHasThreads(parentId)));
}

export const addParticipants = (client: QueryClient, conversationId: Id, members: readonly edits.MemberEntry[]) =>
  editConversationLists(client, edits.addParticipants(conversationId, members), { details: true });

export const removeParticipants = (client: QueryClient, conversationId: Id, members: readonly edits.MemberEntry[]) =>
  editConversationLists(client, edits.removeParticipants(conversationId, members), { details: true });

export const applyPresenceOnline = (client: QueryClient, entry: OnlineParticipant) => editConversationLists(client, edits.addPresence(entry), { details: true });
export const applyPresenceOffline = (client: QueryClient, userId: Id) => editConversationLists(client, edits.removePresence(userId), { details: true });

/**
 * Mark all read of one kind, locally: lists and thread lists zeroed, my receipt on each last
 * message read, the session's unread counter of that kind 0 (mentions untouched).
 */
export function markKindReadLocally(client: QueryClient, kind: ConversationKind, me: Id | undefined, now: string = new Date().toISOString()): void {
  const lastMessages = new Map<string, Id>();
  for (const queryKey of [chatKeys.lists(), chatKeys.threadLists()]) {
    for (const [, entry] of client.getQueriesData({ queryKey })) {
      for (const conversation of edits.conversationsOf(entry)) {
        const lastId = conversation.last_message?.id;
        if (conversationKindOf(conversation) === kind && lastId !== undefined && lastId !== null) lastMessages.set(String(conversation.id), lastId);
      }
    }
  }
  editConversationLists(client, edits.zeroUnreadOfKind(kind));
  if (me !== undefined) for (const [conversationId, messageId] of lastMessages) markReceiptRead(client, conversationId, messageId, me, now);
  setSessionCounter(client, UNREAD_COUNTER[kind], 0);
}

export { MENTION_COUNTER, UNREAD_COUNTER };
