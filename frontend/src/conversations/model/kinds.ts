// Which section, kind and counters a conversation or a message event belongs to.
import type { Conversation, ConversationChatType, ConversationKind, MentionCounterKey, UnreadCounterKey } from './types';

const present = (value: unknown) => value !== undefined && value !== null && value !== '';

export function chatTypeOf(conversation: Pick<Conversation, 'chat_id' | 'case_id' | 'is_group'>): ConversationChatType {
  if (present(conversation.chat_id)) return present(conversation.case_id) ? 'cases-threads' : 'group-threads';
  if (conversation.is_group) return present(conversation.case_id) ? 'cases' : 'groups';
  return 'chat';
}

/** The section of a realtime message event, from its flags. */
export function chatTypeOfEvent(event: { isGroup?: unknown; caseId?: unknown; threadId?: unknown }): ConversationChatType {
  if (present(event.threadId)) return present(event.caseId) ? 'cases-threads' : 'group-threads';
  if (event.isGroup) return present(event.caseId) ? 'cases' : 'groups';
  return 'chat';
}

/** Threads count with their parent's kind. */
export function conversationKindOf(conversation: Pick<Conversation, 'chat_id' | 'case_id' | 'is_group'>): ConversationKind {
  const groupish = conversation.is_group === true || present(conversation.chat_id);
  if (groupish && present(conversation.case_id)) return 'case';
  return groupish ? 'group' : 'private';
}

export function kindOfChatType(type: ConversationChatType): ConversationKind {
  if (type === 'chat') return 'private';
  return type === 'cases' || type === 'cases-threads' ? 'case' : 'group';
}

export function kindOfEvent(event: { isGroup?: unknown; caseId?: unknown }): ConversationKind {
  if (!event.isGroup) return 'private';
  return present(event.caseId) ? 'case' : 'group';
}

export const UNREAD_COUNTER: Record<ConversationKind, UnreadCounterKey> = {
  private: 'unread_private_chats',
  group: 'unread_group_chats',
  case: 'unread_group_cases',
};

export const MENTION_COUNTER: Record<ConversationKind, MentionCounterKey> = {
  private: 'unread_private_mentions',
  group: 'unread_group_mentions',
  case: 'unread_group_case_mentions',
};

export const conversationTitle = (conversation: Pick<Conversation, 'name'> | undefined, notSet = 'Not Set') =>
  conversation?.name ? conversation.name : notSet;
