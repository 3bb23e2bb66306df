// Cache keys of the conversation resources, always built from QueryKeys. Ids become text so
// a number and its decimal text share one entry.
import { QueryKeys } from '../../foundation/query/queryKeys';
import { idText, type Id } from './types';

export type KeyParams = Record<string, unknown>;

export const chatKeys = {
  /** Every conversation list, whatever its parameters. */
  lists: () => [QueryKeys.chats.query] as const,
  list: (params: KeyParams) => [QueryKeys.chats.query, JSON.stringify(params)] as const,
  /** Every thread list of every parent. */
  threadLists: () => [QueryKeys.chats.threads] as const,
  threadListsOf: (parentId: Id) => [QueryKeys.chats.threads, idText(parentId)] as const,
  threadList: (parentId: Id, params: KeyParams) => [QueryKeys.chats.threads, idText(parentId), JSON.stringify(params)] as const,
  allDetails: () => [QueryKeys.chats.details] as const,
  details: (id: Id) => [QueryKeys.chats.details, idText(id)] as const,
  /** Every cached timeline. */
  allTimelines: () => [QueryKeys.chats.messages] as const,
  /** All timelines of one conversation or thread, whatever their filters. */
  timelinesOf: (id: Id) => [QueryKeys.chats.messages, idText(id)] as const,
  /** The timeline the pane shows: no filters. */
  timeline: (id: Id, filters: KeyParams = {}) => [QueryKeys.chats.messages, idText(id), JSON.stringify(filters)] as const,
  recent: (params: KeyParams = {}) => [QueryKeys.chats.recent, JSON.stringify(params)] as const,
  catchUp: (id: Id, thread = false) => (thread ? ([QueryKeys.chats.update, idText(id), 'thread'] as const) : ([QueryKeys.chats.update, idText(id)] as const)),
};

export const labelKeys = {
  lists: () => [QueryKeys.chatLabels.query] as const,
  list: (params: KeyParams = {}) => [QueryKeys.chatLabels.query, JSON.stringify(params)] as const,
  allDetails: () => [QueryKeys.chatLabels.details] as const,
  details: (id: Id) => [QueryKeys.chatLabels.details, idText(id)] as const,
};

export const chatRoleKeys = {
  lists: () => [QueryKeys.chatRoles.query] as const,
  list: (params: KeyParams = {}) => [QueryKeys.chatRoles.query, JSON.stringify(params)] as const,
};

export const teamLookupKeys = {
  all: () => [QueryKeys.team.dropdown, 'chat'] as const,
  lookup: (chatId?: Id | null) => [QueryKeys.team.dropdown, 'chat', JSON.stringify(chatId ? { chatId: idText(chatId) } : {})] as const,
};

export const sessionKey = () => [QueryKeys.session.query] as const;
