// The three section lists of GET "/chats" and the forward targets of GET "/chats/recent".
import { queryOptions, useQuery } from '@tanstack/react-query';
import { useLocation } from 'react-router';
import { api, Endpoints } from '../../../foundation/api';
import { ListId, listFilter } from '../../../foundation/query/listFilters';
import { chatKeys, type KeyParams } from '../keys';
import { orderSection } from '../order';
import type { Conversation, ConversationChatType, RecentChat } from '../types';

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
    queryFn: () => fetchConversations(params),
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

export function recentChatsQuery(params: KeyParams = {}) {
  return queryOptions({
    queryKey: chatKeys.recent(params),
    queryFn: async () => {
      const { data } = await api.getItem<RecentChat[]>(`${Endpoints.CHATS}/recent`, undefined, params);
      return Array.isArray(data) ? data : [];
    },
    retry: false,
    refetchOnWindowFocus: false,
  });
}

export function useRecentChatsQuery(params: KeyParams = {}, options: { enabled?: boolean } = {}) {
  return useQuery({ ...recentChatsQuery(params), enabled: options.enabled ?? true });
}
