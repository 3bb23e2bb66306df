// The call endpoints, their cache keys and hooks. Keys come from QueryKeys only.
import { queryOptions, useQuery, type QueryClient } from '@tanstack/react-query';
import { api, apiClient, type ApiEnvelope } from '../foundation/api';
import { QueryKeys } from '../foundation/query/queryKeys';
import type { CallSession, CallTask, Id, JoinAnswer } from './types';

export const CallPaths = {
  join: '/video-chat/sessions/join',
  sessions: '/video-chat/sessions',
  session: (id: Id) => `/video-chat/sessions/${id}`,
  leave: (id: Id) => `/video-chat/sessions/${id}/leave`,
  active: (chatId: Id) => `/video-chat/sessions/chat/${chatId}/active`,
  recordingStart: (id: Id) => `/video-chat/sessions/${id}/recording/start`,
  recordingStop: (id: Id) => `/video-chat/sessions/${id}/recording/stop`,
  shareLink: (id: Id) => `/video-chat/sessions/${id}/share-link`,
  shareRevoke: (id: Id) => `/video-chat/sessions/${id}/share-link/revoke`,
} as const;

export const HISTORY_PAGE_SIZE = 20;

export const activeSessionKey = (chatId: Id) => [QueryKeys.videoChat.activeByChat, String(chatId)] as const;
export const sessionDetailsKey = (sessionId: Id) => [QueryKeys.videoChat.details, String(sessionId)] as const;
export const historyKey = (chatId: Id | null, taskId: Id | null, status: string | null, page = 1, perPage = HISTORY_PAGE_SIZE) =>
  [QueryKeys.videoChat.list, chatId === null ? null : String(chatId), taskId === null ? null : String(taskId), status, page, perPage] as const;
export const taskKey = (taskId: Id) => [QueryKeys.tasks.details, String(taskId)] as const;

/** Envelopes with status false are failures for every write here. */
async function write<T>(request: Promise<{ data: ApiEnvelope<T> }>): Promise<ApiEnvelope<T>> {
  const envelope = (await request).data;
  if (!envelope.status) throw new Error(envelope.message || 'Request failed');
  return envelope;
}

export const activeSessionQuery = (chatId: Id) =>
  queryOptions({
    queryKey: activeSessionKey(chatId),
    queryFn: async () => (await api.getItem<CallSession | null>(CallPaths.active(chatId))).data ?? null,
  });

export function useActiveSession(chatId: Id | null | undefined) {
  return useQuery({ ...activeSessionQuery(chatId ?? ''), enabled: chatId !== null && chatId !== undefined && chatId !== '' });
}

export function useSessionDetails(sessionId: Id | null | undefined) {
  return useQuery({
    queryKey: sessionDetailsKey(sessionId ?? ''),
    queryFn: async () => (await api.getItem<CallSession>(CallPaths.session(sessionId!))).data,
    enabled: !!sessionId,
  });
}

/** The task behind a call button, when the host did not hand its record over. */
export function useCallTask(taskId: Id | null | undefined, given: CallTask | undefined) {
  return useQuery({
    queryKey: taskKey(taskId ?? ''),
    queryFn: async () => (await api.getItem<CallTask>(`/tasks/${taskId}`)).data,
    enabled: !given && taskId !== null && taskId !== undefined && taskId !== '',
    staleTime: 30_000,
  });
}

/** The history: always fetched again when shown. */
export function useHistory(chatId: Id | null, taskId: Id | null, enabled: boolean) {
  return useQuery({
    queryKey: historyKey(chatId, taskId, null),
    queryFn: async () => {
      const params: Record<string, unknown> = { page: 1, perPage: HISTORY_PAGE_SIZE };
      if (taskId !== null) params.taskId = taskId;
      else if (chatId !== null) params.chatId = chatId;
      return (await api.getTablePage<CallSession[]>(CallPaths.sessions, params, HISTORY_PAGE_SIZE)).data ?? [];
    },
    enabled,
    staleTime: 0,
    refetchOnMount: 'always',
  });
}

export const callApi = {
  join: (chatId: Id, taskId: Id | null) =>
    write<JoinAnswer>(apiClient.post(CallPaths.join, taskId === null ? { chatId } : { chatId, taskId })).then((e) => e.data),
  leave: (sessionId: Id) => write(apiClient.post(CallPaths.leave(sessionId), {})),
  rename: (sessionId: Id, displayName: string) => write<CallSession>(apiClient.patch(CallPaths.session(sessionId), { display_name: displayName })),
  remove: (sessionId: Id) => write(apiClient.delete(CallPaths.session(sessionId))),
  startRecording: (sessionId: Id) => write(apiClient.post(CallPaths.recordingStart(sessionId), {})),
  stopRecording: (sessionId: Id) => write(apiClient.post(CallPaths.recordingStop(sessionId), {})),
  shareLink: (sessionId: Id) =>
    write<{ shareUrl: string; expiresAt: string | null }>(apiClient.post(CallPaths.shareLink(sessionId), {})).then((e) => e.data),
  revokeLinks: (sessionId: Id) => write(apiClient.post(CallPaths.shareRevoke(sessionId), {})),
};

/** After a recording change: the conversation's active session and the session's details. */
export function refreshSession(client: QueryClient, chatId: Id | null | undefined, sessionId: Id | null | undefined): void {
  if (chatId !== null && chatId !== undefined) void client.invalidateQueries({ queryKey: activeSessionKey(chatId) });
  if (sessionId) void client.invalidateQueries({ queryKey: sessionDetailsKey(sessionId) });
}

export function refreshHistory(client: QueryClient): void {
  void client.invalidateQueries({ queryKey: [QueryKeys.videoChat.list] });
}

export function refreshEveryActiveSession(client: QueryClient): void {
  void client.invalidateQueries({ queryKey: [QueryKeys.videoChat.activeByChat] });
}

/** The beacon's address: resolved against the page's own origin. */
export function leaveBeaconUrl(sessionId: Id, origin: string = window.location.origin): string {
  return new URL(CallPaths.leave(sessionId), origin).toString();
}
