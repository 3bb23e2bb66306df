// Pure edits of cached conversation records: lists, thread lists and single details.
import { conversationKindOf } from '../kinds';
import { idText, sameId, type Conversation, type ConversationKind, type Id, type LastMessage, type OnlineParticipant } from '../types';

type ConversationFn = (conversation: Conversation) => Conversation;

/**
 * Applies fn to each conversation of a cached entry, whatever its shape: a plain list, an
 * object with a data list, paged data, or one conversation record. Unchanged entries are
 * returned as they are.
 */
export function mapConversationEntry<T>(entry: T, fn: ConversationFn): T {
  if (!entry || typeof entry !== 'object') return entry;
  const mapList = (list: Conversation[]) => {
    let changed = false;
    const next = list.map((item) => {
      const result = item && typeof item === 'object' ? fn(item) : item;
      if (result !== item) changed = true;
      return result;
    });
    return changed ? next : list;
  };
  if (Array.isArray(entry)) return mapList(entry) as T;
  const record = entry as Record<string, unknown>;
  if (Array.isArray(record.pages)) {
    const pages = record.pages as unknown[];
    const next = pages.map((page) => mapConversationEntry(page, fn));
    return next.some((page, i) => page !== pages[i]) ? ({ ...record, pages: next } as T) : entry;
  }
  if (Array.isArray(record.data)) {
    const list = record.data as Conversation[];
    const next = mapList(list);
    return next === list ? entry : ({ ...record, data: next } as T);
  }
  if ('id' in record) return fn(record as Conversation) as T;
  return entry;
}

/** Every conversation record of an entry (any shape). */
export function conversationsOf(entry: unknown): Conversation[] {
  const found: Conversation[] = [];
  mapConversationEntry(entry, (conversation) => {
    found.push(conversation);
    return conversation;
  });
  return found;
}

const onConversation = (id: Id, fn: ConversationFn): ConversationFn => (conversation) => (sameId(conversation.id, id) ? fn(conversation) : conversation);

export interface BumpInput {
  lastMessage: LastMessage;
  mentionsMe: boolean;
  fromMe: boolean;
  now?: string;
}

/** A new message: it becomes last_message and raises the counters that apply. */
export const bump = (id: Id, input: BumpInput): ConversationFn =>
  onConversation(id, (conversation) => ({
    ...conversation,
    last_message: input.lastMessage,
    last_message_at: input.lastMessage.created_at ?? conversation.last_message_at,
    updated_at: input.now ?? new Date().toISOString(),
    un_read_mentions_count: (conversation.un_read_mentions_count ?? 0) + (input.mentionsMe ? 1 : 0),
    unread_count: (conversation.unread_count ?? 0) + (input.fromMe ? 0 : 1),
  }));

export type CountField = 'unread_count' | 'un_read_mentions_count';

/** Sets a count on one conversation and tells how much it went down (0 when absent). */
export function setCount(id: Id, field: CountField, n: number): { fn: ConversationFn; drop: () => number } {
  let drop = 0;
  const fn = onConversation(id, (conversation) => {
    drop = Math.max(drop, (conversation[field] ?? 0) - n);
    return conversation[field] === n ? conversation : { ...conversation, [field]: n };
  });
  return { fn, drop: () => drop };
}

export const setHasThreads = (id: Id): ConversationFn => onConversation(id, (conversation) => (conversation.has_threads ? conversation : { ...conversation, has_threads: true }));

export interface MemberEntry {
  workspace_member_id?: Id;
  name?: string;
}

export const addParticipants = (id: Id, members: readonly MemberEntry[]): ConversationFn =>
  onConversation(id, (conversation) => {
    const participants = conversation.participants ?? [];
    const added = members
      .filter((member, index) => idText(member.workspace_member_id) !== '' && members.findIndex((other) => sameId(other.workspace_member_id, member.workspace_member_id)) === index)
      .filter((member) => !participants.some((participant) => sameId(participant.workspace_member?.id, member.workspace_member_id)))
      .map((member) => ({ workspace_member: { id: idText(member.workspace_member_id), user: { name: member.name ?? '' } }, chat_id: '' }));
    return added.length === 0 ? conversation : { ...conversation, participants: [...participants, ...added] };
  });

export const removeParticipants = (id: Id, members: readonly MemberEntry[]): ConversationFn =>
  onConversation(id, (conversation) => {
    const participants = conversation.participants ?? [];
    const left = participants.filter((participant) => !members.some((member) => sameId(participant.workspace_member?.id, member.workspace_member_id)));
    return left.length === participants.length ? conversation : { ...conversation, participants: left };
  });

export const addPresence = (entry: OnlineParticipant): ConversationFn => (conversation) => {
  const online = conversation.online_participants ?? [];
  if (online.some((item) => sameId(item.userId, entry.userId))) return conversation;
  return { ...conversation, online_participants: [...online, entry] };
};

export const removePresence = (userId: Id): ConversationFn => (conversation) => {
  const online = conversation.online_participants;
  if (!online || !online.some((item) => sameId(item.userId, userId))) return conversation;
  return { ...conversation, online_participants: online.filter((item) => !sameId(item.userId, userId)) };
};

/** Mark-all-read of one kind: matching conversations drop to zero unread. */
export const zeroUnreadOfKind = (kind: ConversationKind): ConversationFn => (conversation) =>
  conversationKindOf(conversation) === kind && (conversation.unread_count ?? 0) !== 0 ? { ...conversation, unread_count: 0 } : conversation;

/** A private conversation is online when its other participant is connected; groups never are. */
export function isConversationOnline(conversation: Conversation, me: Id | undefined): boolean {
  if (conversation.is_group || conversation.chat_id) return false;
  const other = (conversation.participants ?? []).find((participant) => idText(participant.workspace_member?.id) !== '' && !sameId(participant.workspace_member?.id, me));
  if (!other) return false;
  return (conversation.online_participants ?? []).some((item) => sameId(item.memberId, other.workspace_member?.id));
}
