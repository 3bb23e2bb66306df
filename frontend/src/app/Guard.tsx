import { useEffect } from 'react';
import { Outlet, useLocation, useNavigate } from 'react-router';
import { useSession } from '../session/session';
import { sessionErrorFacts } from '../session/sessionStatus';
import { useWorkspace } from '../session/workspaceStore';
import { decideGuard } from './guardRules';
import { LoadingOverlay } from '../foundation/shell/LoadingOverlay';
import { SessionErrorScreen } from '../foundation/shell/SessionErrorScreen';

export function Guard() {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const { status, error, session, refetchSession, isRefetching } = useSession();
  const workspace = useWorkspace();
  const facts = sessionErrorFacts(error);
  const decision = decideGuard({
    path: pathname,
    status,
    invalidWorkspace: facts.invalidWorkspace,
    signedOutByError: facts.signedOutByError,
    hasCachedSession: session !== undefined && session !== null,
    workspaceDomain: workspace?.domain,
  });

  useEffect(() => {
    if (decision.redirect && decision.redirect !== pathname) navigate(decision.redirect);
  }, [decision.redirect, pathname, navigate]);

  return (
    <>
      <Outlet />
      {decision.overlay === 'loading' && <LoadingOverlay testId="session-loading" />}
      {decision.overlay === 'error' && <SessionErrorScreen error={error} refetching={isRefetching} onRetry={() => void refetchSession()} />}
    </>
  );
}
