// Writes over REST: categories, their order, the order of team groups, and mark all read by kind.
import { useMutation, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { api, Endpoints } from '../../../foundation/api';
import { firstFieldCode, responseEnvelope } from '../../../foundation/errors/fieldErrorMapping';
import { errorText } from '../../../foundation/i18n/i18n';
import { toast } from '../../../foundation/shell/toast';
import { useModalStack } from '../../../foundation/shell/modalStack';
import { useSession } from '../../../session/session';
import { markKindReadLocally } from '../cache/listCache';
import { mapConversationEntry } from '../cache/listEdits';
import { chatKeys, labelKeys } from '../keys';
import type { GroupOrderEntry, OrderEntry } from '../reorder';
import { idText, type ChatLabel, type Conversation, type ConversationKind, type Id } from '../types';
import { CHAT_LABELS_PATH } from './chatLabels';

/** A write whose envelope says "status" false fails with the envelope's first error code. */
export class WriteError extends Error {
  constructor(message: string, readonly code: string | undefined) {
    super(message);
  }
}

async function judged<T extends { status?: boolean; message?: string; data?: unknown }>(write: Promise<T>): Promise<T> {
  const result = await write;
  if (result.status === false) {
    const data = result.data as { fields?: { code?: string }[]; code?: string } | undefined;
    throw new WriteError(result.message || 'Failed', data?.fields?.[0]?.code ?? data?.code);
  }
  return result;
}

/** The text of a failed write: its server error code, in the current language. */
export function writeErrorText(error: unknown): string {
  if (error instanceof WriteError) return errorText(error.code);
  return errorText(firstFieldCode(error) ?? (responseEnvelope(error)?.code as string | undefined));
}

function withToasts<T>(operation: Promise<T>, loading: string, success: string): Promise<T> {
  return toast.promise(operation, { loading, success, error: writeErrorText });
}

const logFailure = (what: string) => (error: unknown) => console.warn(`${what} failed:`, error);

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

/** The dialogs that belong to one category. */
export const labelModalIds = (id: Id) => [`chat_label_edit_${idText(id)}`, `chat_label_delete_${idText(id)}`];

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
    onSuccess: (_result, { id }) => {
      void client.invalidateQueries({ queryKey: labelKeys.lists() });
      void client.invalidateQueries({ queryKey: chatKeys.lists() });
      const stack = useModalStack.getState();
      for (const modalId of labelModalIds(id)) if (stack.openIds.includes(modalId)) stack.close(modalId);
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
 * Reorders categories: the cache shows the new order at once; a failure refetches so the
 * server's order replaces it.
 */
export function useReorderChatLabels() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: ({ payload }: { labels: ChatLabel[]; payload: { labels: OrderEntry[] } }) =>
      withToasts(judged(api.patchUrl(`${CHAT_LABELS_PATH}/bulk/`, payload)), t('Chat.labels.editing'), t('Chat.labels.edited')),
    onMutate: async ({ labels }) => {
      await client.cancelQueries({ queryKey: labelKeys.lists() });
      const snapshot = client.getQueriesData({ queryKey: labelKeys.lists() });
      writeLabelOrders(client, labels);
      return { snapshot };
    },
    onError: () => {
      client.invalidateQueries({ queryKey: labelKeys.lists() }).catch(logFailure('Category refetch'));
    },
  });
}

/** Writes new orders (and categories) of team groups onto every cached conversation list. */
export function writeGroupOrders(client: QueryClient, groups: readonly Conversation[]): void {
  const byId = new Map(groups.map((group) => [idText(group.id), group]));
  client.setQueriesData({ queryKey: chatKeys.lists() }, (entry: unknown) =>
    mapConversationEntry(entry, (conversation) => {
      const next = byId.get(idText(conversation.id));
      if (!next || (next.order === conversation.order && next.chat_label === conversation.chat_label)) return conversation;
      return { ...conversation, order: next.order, chat_label: next.chat_label };
    }),
  );
}

export function useReorderTeamGroups() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: ({ payload }: { groups: Conversation[]; payload: { chats: GroupOrderEntry[] } }) =>
      withToasts(judged(api.patchUrl(`${Endpoints.CHATS}/order/`, payload)), t('Chat.groupOrder.updating'), t('Chat.groupOrder.updated')),
    onMutate: async ({ groups }) => {
      await client.cancelQueries({ queryKey: chatKeys.lists() });
      const snapshot = client.getQueriesData({ queryKey: chatKeys.lists() });
      writeGroupOrders(client, groups);
      return { snapshot };
    },
    onError: () => {
      client.invalidateQueries({ queryKey: chatKeys.lists() }).catch(logFailure('List refetch'));
    },
  });
}

/**
 * Mark all read of one kind: zeroed locally first, then told to the server. A failure is not
 * shown; the next refetch of the lists and the session settles the counters.
 */
export function useMarkAllReadByType() {
  const client = useQueryClient();
  const { session } = useSession();
  const me = session?.member_id;
  return useMutation({
    mutationFn: (kind: ConversationKind) => api.patchUrl(`${Endpoints.CHATS}/mark-all-read-by-type`, { chat_type: kind }),
    onMutate: async (kind) => {
      await client.cancelQueries({ queryKey: chatKeys.lists() });
      await client.cancelQueries({ queryKey: chatKeys.threadLists() });
      markKindReadLocally(client, kind, me);
    },
    onError: logFailure('Mark all read'),
  });
}
