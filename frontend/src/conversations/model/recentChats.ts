// The forward targets: GET "/chats/recent".
import { queryOptions, useQuery } from '@tanstack/react-query';
import { api, Endpoints } from '../../foundation/api';
import { chatKeys, type KeyParams } from './keys';
import type { RecentChat } from './types';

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
