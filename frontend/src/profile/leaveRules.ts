// What the member may do with their leave requests; the first of the list is the newest.

export type LeaveStatus = 'pending' | 'approved' | 'rejected' | (string & {});

export interface LeaveRequest {
  id: string | number;
  reason?: string | null;
  rejection_reason?: string | null;
  status?: LeaveStatus;
  leave_date?: string | null;
  return_date?: string | null;
  approved_by?: { name?: string } | null;
  created_at?: string;
}

/** The approved leave that has started and not ended: the one "Return to Work" closes. */
export function openLeave(requests: LeaveRequest[], now: Date = new Date()): LeaveRequest | undefined {
  return requests.find((request) => {
    if (request.status !== 'approved' || !request.leave_date || request.return_date) return false;
    const starts = Date.parse(request.leave_date);
    return !Number.isNaN(starts) && starts <= now.getTime();
  });
}

/** A new request waits while the newest one is still pending. */
export function creatingBlocked(requests: LeaveRequest[]): boolean {
  return requests[0]?.status === 'pending';
}

/** The reason shown for a rejection, only when the request was rejected with one. */
export function rejectionReasonOf(request: LeaveRequest): string | undefined {
  return request.status === 'rejected' && request.rejection_reason ? request.rejection_reason : undefined;
}

/** The list request's own parameters: those under `leaveRequestsIndex_`, prefix removed. */
export function listParamsFrom(search: URLSearchParams): Record<string, string> {
  const params: Record<string, string> = {};
  for (const [name, value] of search) {
    if (name.startsWith('leaveRequestsIndex_') && name.length > 'leaveRequestsIndex_'.length) params[name.slice('leaveRequestsIndex_'.length)] = value;
  }
  return params;
}
