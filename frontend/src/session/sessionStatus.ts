import axios from 'axios';

export type SessionStatus = 'refetching' | 'loading' | 'error' | 'authenticated' | 'unauthenticated';

export function sessionStatusOf(query: { isRefetching: boolean; isPending: boolean; isError: boolean; data: { data?: unknown } | null | undefined }): SessionStatus {
  if (query.isRefetching) return 'refetching';
  if (query.isPending) return 'loading';
  if (query.isError) return 'error';
  const data = query.data?.data;
  return data !== undefined && data !== null && !(typeof data === 'object' && Object.keys(data as object).length === 0) ? 'authenticated' : 'unauthenticated';
}

const SIGNED_OUT_CODES = ['ERA_0017', 'ERA_0008', 'ERA_0016', 'ERA_0004', 'ERA_0005', 'ERA_0018', 'ERA_0015'];

export function sessionErrorFacts(error: unknown): { invalidWorkspace: boolean; signedOutByError: boolean } {
  if (!axios.isAxiosError(error)) return { invalidWorkspace: false, signedOutByError: false };
  const status = error.response?.status;
  const code = (error.response?.data as { fields?: { code?: string }[] } | undefined)?.fields?.[0]?.code;
  return {
    invalidWorkspace: status === 422,
    signedOutByError: status === 440 || (code !== undefined && SIGNED_OUT_CODES.includes(code)),
  };
}
