// Server data of the channel inbox under QueryKeys.channels, and every write on it.
import { useInfiniteQuery, useMutation, useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import axios from 'axios';
import { apiClient } from '../../foundation/api';
import type { ApiEnvelope } from '../../foundation/api';
import { QueryKeys } from '../../foundation/query/queryKeys';
import { addChannelsUnread } from '../model';
import type { FailureShape } from './rules';
import type { Channel, ChannelConversation, ChannelMessage, ConversationPage, EmailSettings, KindMember, MessagePage, SenderOptions } from './types';

/** A refused request keeps what the answer said, for the failure texts. */
export class ChannelRequestError extends Error {
  constructor(readonly failure: FailureShape) {
    super(failure.message || failure.requestMessage || 'Request failed');
  }
}

function failureOf(error: unknown): FailureShape {
  if (error instanceof ChannelRequestError) return error.failure;
  if (axios.isAxiosError(error)) {
    const body = error.response?.data as Partial<ApiEnvelope> | undefined;
    return {
      httpStatus: error.response?.status,
      fields: body && typeof body === 'object' ? body.fields?.map((field) => ({ field: field.field, message: field.message })) : undefined,
      message: body && typeof body === 'object' ? body.message : undefined,
      requestMessage: error.message,
    };
  }
  return { requestMessage: error instanceof Error ? error.message : undefined };
}

export const channelFailure = failureOf;

async function call<T>(method: 'get' | 'post' | 'delete', path: string, options: { params?: Record<string, unknown>; data?: unknown } = {}): Promise<T> {
  try {
    const response = await apiClient.request<ApiEnvelope<T>>({ method, url: path, params: options.params, data: options.data });
    if (response.data.status === false) throw new ChannelRequestError({ message: response.data.message, fields: response.data.fields?.map((f) => ({ field: f.field, message: f.message })) });
    return response.data.data;
  } catch (error) {
    if (error instanceof ChannelRequestError) throw error;
    throw new ChannelRequestError(failureOf(error));
  }
}

export const channelsKey = () => [QueryKeys.channels.list] as const;
export const conversationsKey = (view: 'archived' | null, channelId: string | null = null, status: string | null = null) =>
  [QueryKeys.channels.conversations, channelId, status, view] as const;
export const messagesKey = (conversationId: string) => [QueryKeys.channels.messages, conversationId] as const;
export const senderOptionsKey = (conversationId: string) => [QueryKeys.channels.senderOptions, conversationId] as const;
export const qrStatusKey = (channelId: string) => [QueryKeys.channels.whatsappQrStatus, channelId] as const;
export const kindMembersKey = (kind: string) => [QueryKeys.channels.permissions, kind] as const;

export const useChannels = () => useQuery({ queryKey: channelsKey(), queryFn: () => call<Channel[]>('get', '/channels') });

export function useConversationPages(view: 'archived' | null) {
  return useInfiniteQuery({
    queryKey: conversationsKey(view),
    queryFn: ({ pageParam }) => {
      const params: Record<string, unknown> = {};
      if (view) params.view = view;
      if (pageParam) params.cursor = pageParam;
      return call<ConversationPage>('get', '/channels/conversations', { params });
    },
    initialPageParam: null as string | null,
    getNextPageParam: (last) => last.next_cursor ?? undefined,
  });
}

export function useChannelMessages(conversationId: string) {
  return useInfiniteQuery({
    queryKey: messagesKey(conversationId),
    queryFn: ({ pageParam }) => call<MessagePage>('get', `/channels/conversations/${conversationId}/messages`, { params: pageParam ? { before: pageParam } : {} }),
    initialPageParam: null as string | null,
    getNextPageParam: (last) => last.next_before ?? undefined,
  });
}

/** Oldest first: pages arrive newest first, each already oldest first inside. */
export function messagesOldestFirst(pages: readonly MessagePage[] | undefined): ChannelMessage[] {
  const seen = new Set<string>();
  const out: ChannelMessage[] = [];
  for (const page of [...(pages ?? [])].reverse())
    for (const message of page.items ?? []) {
      const id = String(message.chatwoot_message_id);
      if (!seen.has(id)) {
        seen.add(id);
        out.push(message);
      }
    }
  return out;
}

export const useSenderOptions = (conversationId: string) =>
  useQuery({ queryKey: senderOptionsKey(conversationId), queryFn: () => call<SenderOptions>('get', `/channels/conversations/${conversationId}/sender-options`), staleTime: 60_000 });

export const useQrStatus = (channelId: string | null) =>
  useQuery({
    queryKey: qrStatusKey(channelId ?? ''),
    queryFn: () => call<{ state?: string; qr_base64?: string | null }>('get', `/channels/whatsapp-qr/${channelId}/status`),
    enabled: !!channelId,
    refetchInterval: 3000,
  });

export const useKindMembers = (kind: string | null) =>
  useQuery({ queryKey: kindMembersKey(kind ?? ''), queryFn: () => call<KindMember[]>('get', '/channels/permissions', { params: { channel_kind: kind } }), enabled: !!kind });

export const refreshConversationLists = (client: QueryClient) => client.invalidateQueries({ queryKey: [QueryKeys.channels.conversations] });

/** The highest unread count any cached list holds for the conversation. */
export function cachedUnread(client: QueryClient, conversationId: string): number {
  let highest = 0;
  for (const [, data] of client.getQueriesData<{ pages?: ConversationPage[] }>({ queryKey: [QueryKeys.channels.conversations] }))
    for (const page of data?.pages ?? [])
      for (const item of page.items ?? []) if (String(item.id) === conversationId) highest = Math.max(highest, Number(item.unread_count) || 0);
  return highest;
}

export function useMarkRead() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (conversationId: string) => call<null>('post', `/channels/conversations/${conversationId}/mark-read`, { data: {} }),
    onSuccess: (_data, conversationId) => {
      const unread = cachedUnread(client, conversationId);
      if (unread > 0) addChannelsUnread(client, -unread);
      void refreshConversationLists(client);
    },
  });
}

export type BulkAction = 'archive' | 'unarchive' | 'mark_read' | 'delete';

export function useBulkAction() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (input: { action: BulkAction; ids: string[] }) => call<{ affected?: number }>('post', '/channels/conversations/bulk', { data: { action: input.action, conversation_ids: input.ids } }),
    onSettled: () => refreshConversationLists(client),
  });
}

export function useBackfill() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: () => call<null>('post', '/channels/conversations/backfill', { data: {} }),
    onSuccess: () => refreshConversationLists(client),
  });
}

export function useSendReply(conversationId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (content: string) => call<ChannelMessage>('post', `/channels/conversations/${conversationId}/messages`, { data: { content } }),
    onSuccess: () => client.invalidateQueries({ queryKey: messagesKey(conversationId) }),
  });
}

export function useChooseSender(conversationId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (roleId: string | null) => call<{ current_role_id: string | null }>('post', `/channels/conversations/${conversationId}/sender-pref`, { data: { role_id: roleId } }),
    onSuccess: (data) =>
      client.setQueryData<SenderOptions>(senderOptionsKey(conversationId), (options) => (options ? { ...options, current_role_id: data?.current_role_id ?? null } : options)),
  });
}

export const materialize = (conversationId: string) => call<{ chat_id: string }>('post', `/channels/conversations/${conversationId}/materialize`, { data: {} });

export function useDisconnect() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (channelId: string) => call<Channel | null>('delete', `/channels/${channelId}`),
    onSuccess: () => {
      void client.invalidateQueries({ queryKey: channelsKey() });
      void refreshConversationLists(client);
    },
  });
}

/** Every connect flow ends the same way: the channel list is refreshed. */
function useConnect<I>(path: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (body: I) => call<Channel>('post', path, { data: body }),
    onSuccess: () => client.invalidateQueries({ queryKey: channelsKey() }),
  });
}

export const useConnectTelegram = () => useConnect<{ bot_token: string; display_name: string }>('/channels/telegram');
export const useConnectEmail = () => useConnect<Record<string, unknown>>('/channels/email/imap-smtp');
export const discoverEmail = (email: string) => call<EmailSettings>('post', '/channels/email/discover', { data: { email } });
export const startWhatsappQr = (displayName: string) =>
  call<{ channel_id: string; qr_base64?: string | null }>('post', '/channels/whatsapp-qr/connect', { data: displayName.trim() ? { display_name: displayName.trim() } : {} });

export function useChangeKindMember(kind: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ memberId, grant }: { memberId: string; grant: boolean }) =>
      call<null>(grant ? 'post' : 'delete', '/channels/permissions', { data: { channel_kind: kind, member_id: memberId } }),
    onSettled: () => client.invalidateQueries({ queryKey: kindMembersKey(kind) }),
  });
}

export type { ChannelConversation };
