// Categories of team groups: GET "/chat-labels" and GET "/chat-labels/{id}".
import { queryOptions, useQuery } from '@tanstack/react-query';
import { useLocation } from 'react-router';
import { api } from '../../../foundation/api';
import { ListId, listFilter } from '../../../foundation/query/listFilters';
import { labelKeys, type KeyParams } from '../keys';
import { byOrder } from '../order';
import { idText, type ChatLabel, type Id } from '../types';

export const CHAT_LABELS_PATH = '/chat-labels';

export function chatLabelsQuery(search = '') {
  const params: KeyParams = listFilter(ListId.chatLabelsIndex, search);
  return queryOptions({
    queryKey: labelKeys.list(params),
    queryFn: async () => {
      const { data } = await api.getItem<ChatLabel[]>(CHAT_LABELS_PATH, undefined, params);
      return Array.isArray(data) ? data : [];
    },
    select: (labels: ChatLabel[]) => byOrder(labels),
    retry: false,
    refetchOnWindowFocus: false,
    refetchOnReconnect: false,
  });
}

export function useChatLabelsQuery(options: { enabled?: boolean } = {}) {
  const { search } = useLocation();
  return useQuery({ ...chatLabelsQuery(search), enabled: options.enabled ?? true });
}

export function chatLabelQuery(id: Id) {
  return queryOptions({
    queryKey: labelKeys.details(id),
    queryFn: async () => (await api.getItem<ChatLabel>(CHAT_LABELS_PATH, idText(id))).data ?? null,
    retry: false,
    refetchOnWindowFocus: false,
    refetchOnReconnect: false,
    gcTime: 300_000,
  });
}

export function useChatLabelQuery(id: Id | null | undefined) {
  return useQuery({ ...chatLabelQuery(id ?? ''), enabled: idText(id) !== '' });
}
