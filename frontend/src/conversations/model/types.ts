// The records of conversations and messages as the client reads them from the REST API and
// the realtime connection. Every field may be missing; readers treat missing as empty/false/0.
// Ids arrive as strings or numbers and are compared as text (see sameId).
import type { InfiniteData } from '@tanstack/react-query';
import type { MessagePage } from '../../foundation/api/envelope';

export { ChatPermission, type ChatPermissionValue } from '../../session/permissions';

export type Id = string | number;

/** A number and its decimal text denote the same id; empty never matches. */
export function sameId(a: unknown, b: unknown): boolean {
  if (a === undefined || a === null || b === undefined || b === null) return false;
  const left = String(a);
  return left !== '' && left === String(b);
}

export const idText = (id: unknown): string => (id === undefined || id === null ? '' : String(id));

export const ChatType = {
  CHAT: 'chat',
  GROUPS: 'groups',
  GROUP_THREADS: 'group-threads',
  CASES: 'cases',
  CASES_THREADS: 'cases-threads',
  SMS: 'sms',
  CHANNELS: 'channels',
  CHANNELS_CONVERSATION: 'channels-conversation',
  createGroup: 'create-group',
  profile: 'profile',
  logout: 'logout',
} as const;
export type ChatType = (typeof ChatType)[keyof typeof ChatType];

/** The five ChatTypes that hold conversations with timelines. */
export type ConversationChatType = 'chat' | 'groups' | 'group-threads' | 'cases' | 'cases-threads';

export type ConversationKind = 'private' | 'group' | 'case';
export type ChatTargetKind = 'private' | 'group' | 'case' | 'thread';
export type ChatListType = 'team' | 'case' | 'all';

export const SystemMessageType = {
  MEMBER_ADDED: 'MEMBER_ADDED',
  MEMBER_REMOVED: 'MEMBER_REMOVED',
  MEMBER_LEFT: 'MEMBER_LEFT',
  MEMBER_ROLE_CHANGED: 'MEMBER_ROLE_CHANGED',
  CHAT_NAME_CHANGED: 'CHAT_NAME_CHANGED',
  CHAT_IMAGE_CHANGED: 'CHAT_IMAGE_CHANGED',
  CHAT_CREATED: 'CHAT_CREATED',
  THREAD_CREATED: 'THREAD_CREATED',
  THREAD_MEMBER_REMOVED: 'THREAD_MEMBER_REMOVED',
  THREAD_LINKED_TO_TASK: 'THREAD_LINKED_TO_TASK',
  THREAD_LINKED_TO_CASE: 'THREAD_LINKED_TO_CASE',
} as const;
export type SystemMessageType = (typeof SystemMessageType)[keyof typeof SystemMessageType];

export interface SystemMessageMetadata {
  source?: string | null;
  system_message_type?: SystemMessageType | string | null;
  actor_name?: string | null;
  actor_member_id?: Id | null;
  target_name?: string | null;
  target_member_id?: Id | null;
  new_value?: string | null;
  thread_id?: Id | null;
  [key: string]: unknown;
}

/** A stored file of a message. */
export interface StoredAttachment {
  id?: Id;
  path: string;
  mime_type?: string;
  file_size?: number;
  name?: string;
}

/** A file of an optimistic message, still to be uploaded (a browser File fits). */
export interface LocalAttachment {
  name: string;
  type: string;
  size: number;
}

export type MessageAttachment = StoredAttachment | LocalAttachment;

export interface ReactionParticipant {
  id: Id;
  name?: string;
}

export interface MessageReaction {
  react: string;
  count: number;
  participants: ReactionParticipant[];
}

export interface ReadReceipt {
  id: Id;
  read_at?: string | null;
}

export interface MessageMention {
  id: Id;
  name?: string;
}

export interface ChecklistItem {
  id?: Id | null;
  title: string;
  is_completed?: boolean;
  order?: number;
  message_id?: Id | null;
  checklist_group_id?: Id | null;
  checklist_group_name?: string | null;
  is_moved?: boolean;
}

export interface MessageSender {
  id?: Id;
  name?: string;
  email?: string;
}

export interface ReplyTo {
  id: Id;
  content?: string;
  sender?: { id?: Id; name?: string } | null;
  attachments?: MessageAttachment[];
}

export interface ForwardedFrom {
  id: Id;
  content?: string;
  attachments?: MessageAttachment[];
  created_at?: string;
  chat?: { id?: Id; name?: string; case_id?: Id | null } | null;
  thread?: { id?: Id; name?: string } | null;
}

export interface MessageThreadRef {
  id: Id;
  name?: string;
  created_by?: { id?: Id } | null;
}

/** Client-made id of an optimistic message: "temp_<epoch ms>_<base36>". */
export type TempMessageId = string;

export interface ChatMessage {
  id: Id;
  temp_id?: TempMessageId;
  chat_id?: Id;
  thread_id?: Id | null;
  sender_id?: Id;
  sender?: MessageSender | null;
  content?: string;
  message_type?: string;
  is_system_message?: boolean;
  metadata?: SystemMessageMetadata | null;
  created_at?: string;
  updated_at?: string | null;
  attachments?: MessageAttachment[];
  reacts?: MessageReaction[];
  receipts?: ReadReceipt[];
  is_all_read?: boolean;
  mentions?: MessageMention[];
  reply_to?: ReplyTo | null;
  forwarded_from?: ForwardedFrom | null;
  thread?: MessageThreadRef | null;
  checklist_items?: ChecklistItem[];
  /** Client-only: hidden while a delete request is in flight. */
  isSoftDeleted?: boolean;
  [key: string]: unknown;
}

export interface LastMessage {
  id?: Id;
  content?: string;
  created_at?: string;
  sender_id?: Id;
  sender?: MessageSender | null;
  message_type?: string;
  metadata?: SystemMessageMetadata | null;
}

export interface ConversationParticipant {
  workspace_member?: { id?: Id; user?: { name?: string } | null } | null;
  chat_id?: Id;
}

export interface OnlineParticipant {
  memberId: string;
  memberName?: string;
  userId: string;
}

export interface ChatLabel {
  id: Id;
  name?: string;
  order?: number;
}

export interface Conversation {
  id: Id;
  name?: string;
  is_group?: boolean;
  is_public?: boolean;
  case_id?: Id | null;
  chat_id?: Id | null;
  chat_name?: string;
  task_id?: Id | null;
  parent_message?: ChatMessage | null;
  created_by?: { id?: Id; name?: string } | null;
  storage_space_id?: Id | null;
  participants?: ConversationParticipant[];
  online_participants?: OnlineParticipant[];
  last_message?: LastMessage | null;
  last_message_at?: string | null;
  updated_at?: string | null;
  unread_count?: number;
  un_read_mentions_count?: number;
  order?: number;
  chat_label?: { id: Id; name?: string } | null;
  has_threads?: boolean;
  [key: string]: unknown;
}

export interface ChatRole {
  id: Id;
  name?: string;
  color?: string;
  order?: number;
  permissions?: Partial<Record<string, boolean>>;
}

export interface ChatMember {
  id: Id;
  name?: string;
  chat_id?: Id | null;
  role_system_chats?: ChatRole[];
}

/** An item of the forward targets list. */
export interface RecentChat {
  id: Id;
  name?: string;
  type?: ChatTargetKind;
  case_id?: Id | null;
  chat_id?: Id | null;
  [key: string]: unknown;
}

export interface UnreadChats {
  unread_private_chats?: number;
  unread_group_chats?: number;
  unread_group_cases?: number;
}

export interface UnreadMentions {
  unread_private_mentions?: number;
  unread_group_mentions?: number;
  unread_group_case_mentions?: number;
}

export type UnreadCounterKey = keyof UnreadChats;
export type MentionCounterKey = keyof UnreadMentions;

export interface UnreadCounters {
  unread_chats?: UnreadChats;
  unread_mentions?: UnreadMentions;
  unread_channels?: number;
  unread_sms_by_category?: { category?: string; with_sender?: boolean; count?: number; [key: string]: unknown }[];
}

/** A timeline page cursor: -1 for the newest page, then a message id (1 for a page made locally). */
export type TimelineCursor = Id;

/** One cached timeline: pages newest first, each page's data newest first. */
export type TimelineData = InfiniteData<MessagePage<ChatMessage>, unknown>;
export type { MessagePage };

/** A conversation list entry as cached: the plain list of GET "/chats". */
export type ConversationListData = Conversation[];

export interface ActiveIds {
  activeChatId: string | null;
  activeGroupId: string | null;
  activeGroupThreadId: string | null;
  activeCaseChatId: string | null;
  activeCaseThreadId: string | null;
}

export interface JumpTargetValue {
  chatId: string;
  messageId: string;
}
