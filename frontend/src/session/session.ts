import { queryOptions, useQuery, useQueryClient } from '@tanstack/react-query';
import { useMemo } from 'react';
import { apiClient, Endpoints, type ApiEnvelope } from '../foundation/api';
import { queryClient } from '../foundation/query/queryClient';
import { SESSION_KEY, WORKSPACES_KEY } from '../foundation/query/queryKeys';
import { PreferenceNames, removeCookie } from '../foundation/preferences/cookies';
import * as rules from './permissions';
import { sessionStatusOf } from './sessionStatus';

export interface Session extends rules.PermissionSubject {
  id?: string | number;
  workspace_id?: string | number;
  display_name?: string;
  email?: string;
  has_fcm?: boolean;
  [key: string]: unknown;
}

export interface SessionEntry {
  data: Session | null;
  message?: string;
}

export const sessionQuery = queryOptions({
  queryKey: SESSION_KEY,
  queryFn: async (): Promise<SessionEntry> => {
    const envelope = (await apiClient.get<ApiEnvelope<Session>>(Endpoints.GET_SESSION)).data;
    if (!envelope.status) throw new Error(envelope.message || 'Failed to fetch session');
    return { data: envelope.data ?? null, message: envelope.message };
  },
  staleTime: Infinity,
  refetchOnWindowFocus: false,
  refetchOnMount: false,
  // A failed session is asked again only by Retry or when the network comes back, never
  // because one more view that reads it was mounted.
  retryOnMount: false,
  refetchOnReconnect: true,
});

// The skeleton cookie goes the moment the session turns signed-out, before anything
// that follows in the same turn (sign-out writes it again afterwards).
let lastStatus: string | undefined;
queryClient.getQueryCache().subscribe((event) => {
  if (event.query.queryKey[0] !== SESSION_KEY[0] || event.query.queryKey.length !== 1) return;
  const state = event.query.state;
  const status = sessionStatusOf({
    isRefetching: state.fetchStatus === 'fetching' && state.data !== undefined,
    isPending: state.status === 'pending',
    isError: state.status === 'error',
    data: state.data as SessionEntry | undefined,
  });
  if (status === 'unauthenticated' && lastStatus !== 'unauthenticated') removeCookie(PreferenceNames.showAuthSkeleton);
  lastStatus = status;
});

export const refetchSession = () => queryClient.refetchQueries({ queryKey: SESSION_KEY });
export const clearSession = () => queryClient.setQueryData<SessionEntry>(SESSION_KEY, { data: null });

/**
 * The workspaces list belongs to the identity that fetched it: it goes at sign-out and before a
 * new sign-in lands on the chooser, so another member never sees it, not even for a frame.
 */
export const forgetIdentityLists = () => queryClient.removeQueries({ queryKey: WORKSPACES_KEY });

export function useSession() {
  const client = useQueryClient();
  const query = useQuery(sessionQuery);
  const status = sessionStatusOf(query);
  const session = query.data?.data ?? undefined;

  return useMemo(
    () => ({
      session,
      status,
      isLoading: query.isPending,
      isRefetching: query.isRefetching,
      isHydrated: session !== undefined,
      error: query.error,
      refetchSession: () => client.refetchQueries({ queryKey: SESSION_KEY }),
      invalidateSession: () => client.invalidateQueries({ queryKey: SESSION_KEY }),
      updateSession: (value: SessionEntry) => client.setQueryData(SESSION_KEY, value),
      clearSession: () => client.setQueryData<SessionEntry>(SESSION_KEY, { data: null }),
      hasPermission: (tab: string, flags: rules.PermissionFlag | rules.PermissionFlag[]) => rules.hasPermission(session, tab, flags),
      isOwner: (record: { id?: unknown }) => rules.isOwner(session, record),
      isAssignee: (list: { id?: unknown }[]) => rules.isAssignee(session, list),
      isCreator: (id: unknown) => rules.isCreator(session, id),
      isAdmin: rules.isAdmin(session),
      isLegal: rules.isLegal(session),
      hasChatPermission: (permission: rules.ChatPermissionValue) => rules.hasChatPermission(session, permission),
      hasChannelKind: (kind: string) => rules.hasChannelKind(session, kind),
      has_fcm: session?.has_fcm === true,
      tabsPermissions: (session?.role?.role_permissions ?? []).map((item) => ({ tab_id: item.tab.id, permission_id: item.permission.id })),
    }),
    [client, session, status, query.isPending, query.isRefetching, query.error],
  );
}
