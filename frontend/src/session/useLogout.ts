import { useCallback } from 'react';
import { useNavigate } from 'react-router';
import { fieldErrorMapping, translate } from '../foundation/i18n/i18n';
import { PreferenceNames, writeCookie } from '../foundation/preferences/cookies';
import { queryClient } from '../foundation/query/queryClient';
import { SESSION_KEY } from '../foundation/query/queryKeys';
import { toast } from '../foundation/shell/toast';
import { runWorkspaceExitHooks } from './exitHooks';
import { authApi } from './authApi';
import { AuthPortal, setShowAuthSkeleton } from './authPortal';
import { clearSession, forgetIdentityLists, type SessionEntry } from './session';
import { createSignOut, useSignOutState } from './signOut';
import { setWorkspace, useWorkspaceStore } from './workspaceStore';

const signOutOnce = createSignOut({
  hasPushToken: () =>
    useWorkspaceStore.getState().workspace !== null && queryClient.getQueryData<SessionEntry>(SESSION_KEY)?.data?.has_fcm === true,
  withdrawPushToken: () => authApi.withdrawPushToken(),
  signOut: () => authApi.signOut(),
  announce: (request) =>
    toast.promise(request, {
      loading: translate('workspaces.loggingOut'),
      success: translate('workspaces.loggedOut'),
      error: (error) => fieldErrorMapping(error),
    }),
  forgetSignedIn: () => {
    clearSession();
    runWorkspaceExitHooks();
    setWorkspace(null);
    writeCookie(PreferenceNames.authPortal, AuthPortal.unset);
    setShowAuthSkeleton(true);
  },
  forgetIdentityLists,
});

/** Ends the sign-in on this device; one sign-out at a time across every control that offers it. */
export function useLogout() {
  const navigate = useNavigate();
  const isLoggingOut = useSignOutState((state) => state.running);

  const handleLogout = useCallback(
    async (continuation?: () => void) => {
      await signOutOnce(() => (continuation ? continuation() : navigate('/auth/login')));
    },
    [navigate],
  );

  return { handleLogout, isLoggingOut };
}
