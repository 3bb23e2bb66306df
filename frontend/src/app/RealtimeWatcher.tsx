import { lazy, Suspense, useCallback, useEffect } from 'react';
import { useLocation, useNavigate } from 'react-router';
import type { IncomingMessage } from '../conversations/live/incoming';
import { isDesktopHost } from '../desktop/bridge';
import { WindowBadge } from '../notifications/WindowBadge';
import { useWorkspace } from '../session/workspaceStore';
import { connectRealtime, loadRealtimeLibrary, resetRealtime } from '../realtime/connection';
import { wireSessionToRealtime } from './sessionWiring';

wireSessionToRealtime();

// The listener sets (and the conversation model they edit) load only once a workspace is chosen.
const ConversationListeners = lazy(() =>
  Promise.all([import('../conversations/live/ConversationListeners'), import('./workspaceTexts')]).then(([module, texts]) => {
    texts.registerWorkspaceTexts();
    return { default: module.ConversationListeners };
  }),
);

/** Keeps the connection on the chosen workspace, with the root listener sets; none without one. */
export function RealtimeWatcher() {
  const workspaceId = useWorkspace()?.id;
  const { pathname } = useLocation();
  const skip = pathname.startsWith('/qr');
  const navigate = useNavigate();
  // A notification's link: the chat view on screen opens it in place, any other view goes there.
  const openLink = useCallback(
    (to: string) => {
      const target = new URL(to, window.location.origin);
      if (target.pathname !== window.location.pathname) return navigate(to);
      void import('../conversations/list/openFromAddress').then(({ openFromAddress }) => openFromAddress(target.search));
    },
    [navigate],
  );
  // Inside the desktop window (no push there) new messages become desktop alerts; loaded on the first one.
  const onIncoming = useCallback(
    (message: IncomingMessage) => void import('../notifications/desktopAlerts').then(({ announceIncoming }) => announceIncoming(message, openLink)),
    [openLink],
  );
  useEffect(() => {
    if (skip) return;
    if (workspaceId === undefined || workspaceId === null) resetRealtime();
    else void loadRealtimeLibrary().then(() => connectRealtime(workspaceId));
  }, [workspaceId, skip]);
  if (skip || workspaceId === undefined || workspaceId === null) return null;
  return (
    <Suspense fallback={null}>
      <ConversationListeners onIncoming={isDesktopHost() ? onIncoming : undefined} />
      <WindowBadge />
    </Suspense>
  );
}
