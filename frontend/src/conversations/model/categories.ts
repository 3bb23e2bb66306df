// Categories of team groups: GET "/chat-labels" and "/chat-labels/{id}", and their writes
// (create, edit, delete, reorder).
import { queryOptions, useMutation, useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { useLocation } from 'react-router';
import { api } from '../../foundation/api';
import { ListId, listFilter } from '../../foundation/query/listFilters';
import { chatKeys, labelKeys, type KeyParams } from './keys';
import { byOrder } from './order';
import type { OrderEntry } from './reorder';
import { idText, type ChatLabel, type Id } from './types';
import { restoreSnapshot, settleRoots, takeSnapshot } from './optimistic';
import { judged, withToasts } from './writeResults';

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

export function useCreateChatLabel() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: (body: { name: string }) =>
      withToasts(judged(api.postItem<ChatLabel>(CHAT_LABELS_PATH, body)), t('Chat.labels.adding'), t('Chat.labels.added')),
    onSuccess: () => client.invalidateQueries({ queryKey: labelKeys.lists() }),
  });
}

export function useEditChatLabel() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: ({ id, name }: { id: Id; name: string }) =>
      withToasts(judged(api.patchItem<ChatLabel>(CHAT_LABELS_PATH, idText(id), { name })), t('Chat.labels.editing'), t('Chat.labels.edited')),
    onSuccess: (_result, { id }) => {
      void client.invalidateQueries({ queryKey: labelKeys.details(id) });
      void client.invalidateQueries({ queryKey: labelKeys.lists() });
      void client.invalidateQueries({ queryKey: chatKeys.lists() });
    },
  });
}

export function useDeleteChatLabel() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: ({ id }: { id: Id }) =>
      withToasts(
        judged(api.deleteItem(`${CHAT_LABELS_PATH}/${encodeURIComponent(idText(id))}`).then((message) => ({ message, status: true }))),
        t('Chat.labels.deleting'),
        t('Chat.labels.deleted'),
      ),
    onSuccess: () => {
      void client.invalidateQueries({ queryKey: labelKeys.lists() });
      void client.invalidateQueries({ queryKey: chatKeys.lists() });
    },
  });
}

/** Writes new orders onto every cached category list. */
export function writeLabelOrders(client: QueryClient, labels: readonly ChatLabel[]): void {
  const byId = new Map(labels.map((label) => [idText(label.id), label.order]));
  client.setQueriesData<ChatLabel[]>({ queryKey: labelKeys.lists() }, (list) =>
    Array.isArray(list) ? list.map((label) => (byId.has(idText(label.id)) ? { ...label, order: byId.get(idText(label.id)) } : label)) : list,
  );
}

/**
 * Reorders categories: the cache shows the new order at once; a failure puts the old order back,
 * and the lists are refetched either way.
 */
export function useReorderChatLabels() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: ({ payload }: { labels: ChatLabel[]; payload: { labels: OrderEntry[] } }) =>
      withToasts(judged(api.patchUrl(`${CHAT_LABELS_PATH}/bulk/`, payload)), t('Chat.labels.editing'), t('Chat.labels.edited')),
    onMutate: async ({ labels }) => {
      const snapshot = await takeSnapshot(client, [labelKeys.lists()]);
      writeLabelOrders(client, labels);
      return { snapshot };
    },
    onError: (_error, _variables, context) => restoreSnapshot(client, context?.snapshot),
    onSettled: () => settleRoots(client, [labelKeys.lists()], 'Category'),
  });
}
