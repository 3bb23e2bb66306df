// Conversation events: messages, edits, reactions, receipts, membership, threads and presence.
import {
  addParticipants,
  addSessionCounter,
  applyBulkRead,
  applyMessageEdit,
  applyPresenceOffline,
  applyPresenceOnline,
  applyReactionAdded,
  applyReactionRemoved,
  applyReadUpdate,
  bumpConversation,
  chatKeys,
  editTimeline,
  idText,
  kindOfEvent,
  labelKeys,
  listsHold,
  lastMessageOf,
  mentionsMember,
  MENTION_COUNTER,
  mergeIncomingMessage,
  normaliseRealtimeMessage,
  refetchThreadListsOf,
  removeMessage,
  removeParticipants,
  sameId,
  sessionKey,
  setHasThreads,
  UNREAD_COUNTER,
  type ChatMessage,
  type ChecklistItem,
  type MemberEntry,
} from '../model';
import { mergeChecklistItems } from '../model/checklist';
import { QueryKeys } from '../../foundation/query/queryKeys';
import { payloadOf, quietly, safely, } from '../../realtime/listenerSets';
import { listenerSet } from '../../realtime/inbound';
import type { ListenerContext } from './context';
import { describeIncoming } from './incoming';

const present = (value: unknown) => value !== undefined && value !== null && value !== '';

/** How long an unknown conversation's list refetch holds off the next one. */
export const UNKNOWN_CONVERSATION_REFETCH_MS = 2000;

/**
 * A message in a conversation no cached list holds (a chat just started with me) refetches the
 * lists rather than guessing its record; a burst of such messages refetches once.
 */
function unknownConversationRefetcher(ctx: ListenerContext, now: () => number = Date.now) {
  let last = -Infinity;
  return (conversationId: string) => {
    if (ctx.client.getQueriesData({ queryKey: chatKeys.lists() }).length === 0 || listsHold(ctx.client, conversationId)) return;
    if (now() - last < UNKNOWN_CONVERSATION_REFETCH_MS) return;
    last = now();
    quietly('conversation lists', () => ctx.client.invalidateQueries({ queryKey: chatKeys.lists() }));
  };
}

/** New-message handling for "chat:message:new" (conversation = chatId) and "thread:message:new" (= threadId). */
export function handleNewMessage(ctx: ListenerContext, raw: unknown, kind: 'chat' | 'thread', onUnknown?: (conversationId: string) => void): void {
  const payload = payloadOf(raw);
  const conversationId = idText(kind === 'thread' ? payload.threadId : payload.chatId);
  const message = payloadOf(payload.message);
  if (conversationId === '') return;
  const me = ctx.memberId();
  const fromMe = sameId(message.sender_id, me);
  const eventKind = kindOfEvent(payload);
  let normalised: ChatMessage | undefined;
  safely('normalise', () => {
    normalised = normaliseRealtimeMessage(payload, kind);
  });
  const mentionsMe = normalised ? mentionsMember(normalised, me) : false;

  safely('sound', () => {
    if (fromMe) return;
    if (!sameId(ctx.openConversationId(), conversationId) || !ctx.chatViewShowing()) ctx.playMessageSound();
  });
  safely('mention counter', () => {
    if (mentionsMe) addSessionCounter(ctx.client, MENTION_COUNTER[eventKind], 1);
  });
  safely('unread counter', () => {
    if (!fromMe) addSessionCounter(ctx.client, UNREAD_COUNTER[eventKind], 1);
  });
  safely('timeline', () => {
    if (normalised) mergeIncomingMessage(ctx.client, normalised, conversationId, me);
  });
  safely('lists', () => {
    if (normalised) bumpConversation(ctx.client, conversationId, lastMessageOf(normalised, message), { mentionsMe, fromMe });
  });
  if (kind === 'chat' && onUnknown) safely('unknown conversation', () => onUnknown(conversationId));
  safely('announce', () => {
    if (fromMe || !normalised || !ctx.announceIncoming) return;
    const onScreen = sameId(ctx.openConversationId(), conversationId) && ctx.chatViewShowing();
    ctx.announceIncoming(describeIncoming(ctx.client, payload, normalised, conversationId, { mentionsMe, onScreen }));
  });
}

function membersOf(payload: Record<string, unknown>): MemberEntry[] {
  return Array.isArray(payload.members) ? (payload.members.filter((item) => item && typeof item === 'object') as MemberEntry[]) : [];
}

function handleMembership(ctx: ListenerContext, raw: unknown, change: 'add' | 'remove', scope: 'chat' | 'thread'): void {
  const payload = payloadOf(raw);
  const members = membersOf(payload);
  const conversationId = present(payload.threadId) ? idText(payload.threadId) : idText(payload.chatId);
  const me = ctx.memberId();
  if (members.some((member) => sameId(member.workspace_member_id, me))) {
    if (scope === 'chat') {
      quietly('conversation lists', () => ctx.client.invalidateQueries({ queryKey: chatKeys.lists() }));
    } else {
      safely('has_threads', () => setHasThreads(ctx.client, idText(payload.chatId)));
      safely('thread lists', () => refetchThreadListsOf(ctx.client, idText(payload.chatId)));
    }
    quietly('session', () => ctx.client.refetchQueries({ queryKey: sessionKey() }));
  }
  if (conversationId === '') return;
  safely('participants', () => (change === 'add' ? addParticipants : removeParticipants)(ctx.client, conversationId, members));
}

function handleThreadLifecycle(ctx: ListenerContext, raw: unknown): void {
  const parent = idText(payloadOf(raw).chatId);
  if (parent === '') return;
  safely('has_threads', () => setHasThreads(ctx.client, parent));
  safely('thread lists', () => refetchThreadListsOf(ctx.client, parent));
  quietly('session', () => ctx.client.refetchQueries({ queryKey: sessionKey() }));
}

function handleReaction(ctx: ListenerContext, raw: unknown, change: 'add' | 'remove'): void {
  const payload = payloadOf(raw);
  const conversationId = present(payload.threadId) ? idText(payload.threadId) : idText(payload.chatId);
  const react = typeof payload.react === 'string' ? payload.react : '';
  if (conversationId === '' || react === '' || !present(payload.workspaceMemberId)) return;
  const apply = change === 'add' ? applyReactionAdded : applyReactionRemoved;
  safely('reaction', () => apply(ctx.client, conversationId, idText(payload.messageId), react, idText(payload.workspaceMemberId)));
}

function handleEdit(ctx: ListenerContext, raw: unknown, scope: 'chat' | 'thread'): void {
  const payload = payloadOf(raw);
  const conversationId = idText(scope === 'thread' ? payload.threadId : payload.chatId);
  const message = payloadOf(payload.message);
  if (conversationId === '' || !present(message.id)) return;
  const content = typeof message.content === 'string' ? message.content : typeof message.text === 'string' ? message.text : '';
  safely('edit', () =>
    applyMessageEdit(ctx.client, { id: idText(message.id), content, created_at: message.created_at as string | undefined, updated_at: message.updated_at as string | undefined }, conversationId),
  );
}

function handlePresence(ctx: ListenerContext, raw: unknown, change: 'online' | 'offline'): void {
  const payload = payloadOf(raw);
  if (!present(payload.userId)) return;
  if (change === 'online') {
    safely('presence', () => applyPresenceOnline(ctx.client, { memberId: idText(payload.memberId), memberName: idText(payload.name), userId: idText(payload.userId) }));
  } else {
    safely('presence', () => applyPresenceOffline(ctx.client, idText(payload.userId)));
  }
  safely('sms contacts', () => {
    if (!present(payload.memberId)) return;
    const online = change === 'online';
    ctx.client.setQueriesData({ queryKey: [QueryKeys.sms.details] }, (entry: unknown) => setSmsContactOnline(entry, idText(payload.memberId), online));
  });
}

/** SMS contact details: items whose id is the member get the online flag. */
export function setSmsContactOnline(entry: unknown, memberId: string, online: boolean): unknown {
  const edit = (item: unknown) => {
    const record = payloadOf(item);
    return sameId(record.id, memberId) && record.online !== online ? { ...record, online } : item;
  };
  if (Array.isArray(entry)) {
    const next = entry.map(edit);
    return next.some((item, i) => item !== entry[i]) ? next : entry;
  }
  const record = payloadOf(entry);
  if (Array.isArray(record.data)) {
    const next = setSmsContactOnline(record.data, memberId, online);
    return next === record.data ? entry : { ...record, data: next };
  }
  return entry && typeof entry === 'object' ? edit(entry) : entry;
}

export function conversationListeners(ctx: ListenerContext) {
  const refetchLists = () => quietly('conversation lists', () => ctx.client.invalidateQueries({ queryKey: chatKeys.lists() }));
  const onUnknown = unknownConversationRefetcher(ctx);
  return listenerSet({
    'chat:message:new': (raw) => handleNewMessage(ctx, raw, 'chat', onUnknown),
    'thread:message:new': (raw) => handleNewMessage(ctx, raw, 'thread'),
    'chat:message:deleted': (raw) => {
      const payload = payloadOf(raw);
      safely('delete', () => removeMessage(ctx.client, idText(payload.messageId), idText(payload.chatId)));
    },
    'thread:message:deleted': (raw) => {
      const payload = payloadOf(raw);
      safely('delete', () => removeMessage(ctx.client, idText(payload.messageId), idText(payload.threadId)));
    },
    'chat:message:updated': (raw) => handleEdit(ctx, raw, 'chat'),
    'thread:message:updated': (raw) => handleEdit(ctx, raw, 'thread'),
    'thread:message:checklist:updated': (raw) => {
      const payload = payloadOf(raw);
      const items = payloadOf(payload.message).checklist_items;
      if (!Array.isArray(items)) return;
      safely('checklist', () =>
        editTimeline(ctx.client, idText(payload.thread_id), (data) => mergeChecklistItems(data, idText(payload.message_id), items as ChecklistItem[])),
      );
    },
    'chat:message:reacted': (raw) => handleReaction(ctx, raw, 'add'),
    'chat:message:unreacted': (raw) => handleReaction(ctx, raw, 'remove'),
    'chat:read:update': (raw) => {
      const payload = payloadOf(raw);
      safely('read update', () => applyReadUpdate(ctx.client, idText(payload.chat_id), idText(payload.message_id)));
    },
    'chat:read:bulk-update': (raw) => {
      const payload = payloadOf(raw);
      const ids = Array.isArray(payload.message_ids) ? (payload.message_ids as string[]) : [];
      const readAt = typeof payload.read_at === 'string' ? payload.read_at : new Date().toISOString();
      safely('bulk read', () => applyBulkRead(ctx.client, idText(payload.chat_id), idText(payload.member_id), ids, readAt));
    },
    'chat:created': refetchLists,
    'chat:deleted': refetchLists,
    'chat:updated': refetchLists,
    'chat:label-mutation': (raw) => {
      const id = idText(payloadOf(payloadOf(raw).data).id);
      quietly('categories', () => ctx.client.invalidateQueries({ queryKey: labelKeys.lists() }));
      if (id !== '') quietly('category', () => ctx.client.invalidateQueries({ queryKey: labelKeys.details(id) }));
    },
    'chat:member:added': (raw) => handleMembership(ctx, raw, 'add', 'chat'),
    'chat:member:left': (raw) => handleMembership(ctx, raw, 'remove', 'chat'),
    'thread:participant:joined': (raw) => handleMembership(ctx, raw, 'add', 'thread'),
    'thread:participant:left': (raw) => handleMembership(ctx, raw, 'remove', 'thread'),
    'thread:created': (raw) => handleThreadLifecycle(ctx, raw),
    'thread:activated': (raw) => handleThreadLifecycle(ctx, raw),
    'thread:closed': (raw) => handleThreadLifecycle(ctx, raw),
    'thread:opened': (raw) => handleThreadLifecycle(ctx, raw),
    'thread:updated': (raw) => {
      const parent = idText(payloadOf(raw).chatId);
      if (parent !== '') safely('thread lists', () => refetchThreadListsOf(ctx.client, parent));
    },
    'chat:member:online': (raw) => handlePresence(ctx, raw, 'online'),
    'chat:member:offline': (raw) => handlePresence(ctx, raw, 'offline'),
  });
}

