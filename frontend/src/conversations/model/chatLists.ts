// The conversation lists: the three sections of GET "/chats" and the thread lists ("chats-threads"):
// their requests, the edits applied to every cached list (and, for membership and presence, to the
// cached conversation details), and the writes on them (team-group order, mark all read by kind).
import { queryOptions, useMutation, useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { useLocation } from 'react-router';
import { api, Endpoints } from '../../foundation/api';
import { ListId, listFilter } from '../../foundation/query/listFilters';
import { useSession } from '../../session/session';
import * as edits from './cache/listEdits';
import { mapConversationEntry } from './cache/listEdits';
import { addSessionCounter, setSessionCounter, type CounterKey } from './cache/sessionCounters';
import { chatKeys, sessionKey, type KeyParams } from './keys';
import { conversationKindOf, MENTION_COUNTER, UNREAD_COUNTER } from './kinds';
import { orderSection } from './order';
import { markReceiptRead, withLocalReads } from './readState';
import type { GroupOrderEntry } from './reorder';
import { idText, type Conversation, type ConversationChatType, type ConversationKind, type Id, type LastMessage, type OnlineParticipant } from './types';
import { restoreSnapshot, settleRoots, takeSnapshot } from './optimistic';
import { judged, logFailure, withToasts } from './writeResults';

export type ListSection = 'chat' | 'groups' | 'cases';

const SECTION_PARAMS: Record<ListSection, KeyParams> = {
  chat: { is_group: false },
  groups: { is_group: true, type: 'team' },
  cases: { type: 'case' },
};

export const SECTION_LIST_ID: Record<ListSection, string> = {
  chat: ListId.chatsList,
  groups: ListId.groupsList,
  cases: ListId.casesChatsList,
};

/** The request parameters of a section: its fixed ones plus the address filter of its list. */
export function chatListParams(section: ListSection, search = ''): KeyParams {
  return { ...SECTION_PARAMS[section], ...listFilter(SECTION_LIST_ID[section], search) };
}

export async function fetchConversations(params: KeyParams): Promise<Conversation[]> {
  const { data } = await api.getItem<Conversation[]>(Endpoints.CHATS, undefined, params);
  return Array.isArray(data) ? data : [];
}

export function chatListQuery(section: ListSection, search = '') {
  const params = chatListParams(section, search);
  return queryOptions({
    queryKey: chatKeys.list(params),
    queryFn: async ({ client }) => withLocalReads(client, await fetchConversations(params)),
    select: (list: Conversation[]) => orderSection(section as ConversationChatType, list),
    retry: false,
    refetchOnWindowFocus: false,
    refetchOnReconnect: false,
  });
}

/** The ordered list of a section; filters come from the page address. */
export function useChatListQuery(section: ListSection, options: { enabled?: boolean } = {}) {
  const { search } = useLocation();
  return useQuery({ ...chatListQuery(section, search), enabled: options.enabled ?? true });
}

// Edits of every cached list.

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


// Writes.

/** Writes new orders (and categories) of team groups onto every cached conversation list. */
export function writeGroupOrders(client: QueryClient, groups: readonly Conversation[]): void {
  const byId = new Map(groups.map((group) => [idText(group.id), group]));
  client.setQueriesData({ queryKey: chatKeys.lists() }, (entry: unknown) =>
    mapConversationEntry(entry, (conversation) => {
      const next = byId.get(idText(conversation.id));
      if (!next || (next.order === conversation.order && next.chat_label === conversation.chat_label)) return conversation;
      return { ...conversation, order: next.order, chat_label: next.chat_label };
    }),
  );
}

export function useReorderTeamGroups() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: ({ payload }: { groups: Conversation[]; payload: { chats: GroupOrderEntry[] } }) =>
      withToasts(judged(api.patchUrl(`${Endpoints.CHATS}/order/`, payload)), t('Chat.groupOrder.updating'), t('Chat.groupOrder.updated')),
    onMutate: async ({ groups }) => {
      const snapshot = await takeSnapshot(client, [chatKeys.lists()]);
      writeGroupOrders(client, groups);
      return { snapshot };
    },
    onError: (_error, _variables, context) => restoreSnapshot(client, context?.snapshot),
    onSettled: () => settleRoots(client, [chatKeys.lists()], 'List'),
  });
}

/**
 * Mark all read of one kind: zeroed locally first, then told to the server. A failure is not
 * shown: the lists and counters go back as they were; either way they are then refetched.
 */
export function useMarkAllReadByType() {
  const client = useQueryClient();
  const { session } = useSession();
  const me = session?.member_id;
  return useMutation({
    mutationFn: (kind: ConversationKind) => api.patchUrl(`${Endpoints.CHATS}/mark-all-read-by-type`, { chat_type: kind }),
    onMutate: async (kind) => {
      const snapshot = await takeSnapshot(client, [chatKeys.lists(), chatKeys.threadLists(), sessionKey()]);
      markKindReadLocally(client, kind, me);
      return { snapshot };
    },
    onError: (error, _kind, context) => {
      logFailure('Mark all read')(error);
      restoreSnapshot(client, context?.snapshot);
    },
    onSettled: () => settleRoots(client, [chatKeys.lists(), chatKeys.threadLists(), sessionKey()], 'Counter'),
  });
}

export { MENTION_COUNTER, UNREAD_COUNTER };
