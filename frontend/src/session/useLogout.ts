import { useCallback, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { fieldErrorMapping, translate } from '../foundation/i18n/i18n';
import { PreferenceNames, writeCookie } from '../foundation/preferences/cookies';
import { toast } from '../foundation/shell/toast';
import { runWorkspaceExitHooks } from './exitHooks';
import { authApi } from './authApi';
import { AuthPortal, setShowAuthSkeleton } from './authPortal';
import { clearSession } from './session';
import { setWorkspace } from './workspaceStore';

/** Ends the sign-in on this device; one sign-out at a time. */
export function useLogout() {
  const navigate = useNavigate();
  const [isLoggingOut, setLoggingOut] = useState(false);
  const running = useRef(false);

  const handleLogout = useCallback(
    async (continuation?: () => void) => {
      if (running.current) return;
      running.current = true;
      setLoggingOut(true);
      const request = authApi.signOut();
      toast.promise(request, {
        loading: translate('workspaces.loggingOut'),
        success: translate('workspaces.loggedOut'),
        error: (error) => fieldErrorMapping(error),
      });
      try {
        await request;
        clearSession();
        runWorkspaceExitHooks();
        setWorkspace(null);
        writeCookie(PreferenceNames.authPortal, AuthPortal.unset);
        setShowAuthSkeleton(true);
        if (continuation) continuation();
        else navigate('/auth/login');
      } catch {
        // the toast told the member; nothing else changes
      } finally {
        running.current = false;
        setLoggingOut(false);
      }
    },
    [navigate],
  );

  return { handleLogout, isLoggingOut };
}
