import { keepPreviousData, useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { api, apiClient, type ApiEnvelope } from '../foundation/api';
import { QueryKeys } from '../foundation/query/queryKeys';
import type { LeaveRequest } from './leaveRules';

export const memberLeaveRequestsKey = (memberId: string, params: Record<string, unknown>) =>
  [QueryKeys.leaveRequests.query, 'member', memberId, params] as const;

export function useMemberLeaveRequests(memberId: string | undefined, page: number, extra: Record<string, string>) {
  const params = { ...extra, workspace_member_id: memberId, page, perPage: 10 };
  return useQuery({
    queryKey: memberLeaveRequestsKey(memberId ?? '', params),
    queryFn: () => api.getTablePage<LeaveRequest[]>('/leave-requests', params, 10),
    enabled: !!memberId,
    retry: false,
    placeholderData: keepPreviousData,
  });
}

async function send<T>(request: Promise<{ data: ApiEnvelope<T> }>): Promise<ApiEnvelope<T>> {
  const envelope = (await request).data;
  if (!envelope.status) throw new Error(envelope.message || 'Request failed');
  return envelope;
}

/** Every list of leave requests, the member's and any other, is reloaded after a change. */
function useReloadLeaveLists() {
  const client = useQueryClient();
  return () =>
    Promise.all([
      client.invalidateQueries({ queryKey: [QueryKeys.leaveRequests.query] }),
      client.invalidateQueries({ queryKey: [QueryKeys.memberLeaveRequests.query] }),
    ]);
}

export function useCreateLeaveRequest() {
  const reload = useReloadLeaveLists();
  return useMutation({
    mutationFn: (reason: string) => send<LeaveRequest>(apiClient.post('/leave-requests', reason.trim() ? { reason: reason.trim() } : {})),
    onSuccess: () => reload(),
  });
}

export function useReturnFromLeave() {
  const reload = useReloadLeaveLists();
  return useMutation({
    mutationFn: (id: string | number) => send<LeaveRequest>(apiClient.patch(`/leave-requests/${encodeURIComponent(String(id))}/return`, {})),
    onSuccess: () => reload(),
  });
}
