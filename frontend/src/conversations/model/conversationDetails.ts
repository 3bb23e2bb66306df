// One conversation (GET "/chats/{id}") or thread (GET "/threads/{id}").
import { queryOptions, useQuery } from '@tanstack/react-query';
import { api, Endpoints } from '../../foundation/api';
import { chatKeys } from './keys';
import { idText, type Conversation, type Id } from './types';

export type ConversationSource = 'chat' | 'thread';

const DETAILS_RETENTION_MS = 300_000;

export function chatDetailsQuery(id: Id, source: ConversationSource = 'chat') {
  const path = source === 'thread' ? '/threads' : Endpoints.CHATS;
  return queryOptions({
    queryKey: chatKeys.details(id),
    queryFn: async () => (await api.getItem<Conversation>(path, idText(id))).data ?? null,
    retry: false,
    refetchOnWindowFocus: false,
    refetchOnReconnect: false,
    gcTime: DETAILS_RETENTION_MS,
  });
}

export function useChatDetailsQuery(id: Id | null | undefined, source: ConversationSource = 'chat') {
  return useQuery({ ...chatDetailsQuery(id ?? '', source), enabled: idText(id) !== '' });
}
