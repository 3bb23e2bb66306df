import { useEffect } from 'react';
import { Outlet } from 'react-router';
import { useTranslation } from 'react-i18next';
import { useQueryClient } from '@tanstack/react-query';
import { useConnectionStatus } from '../realtime/useRealtime';
import { QueryKeys } from '../foundation/query/queryKeys';
import { VisitedRefreshers } from '../conversations/pane/VisitedRefreshers';
import { ModalHost } from '../foundation/shell/ModalHost';
import { CallLayer } from '../calls';
import { useDefaultCurrency } from './useDefaultCurrency';
import { registerWorkspaceTexts } from './workspaceTexts';

registerWorkspaceTexts();

/** Keeps conversation lists fresh when the window comes back or the connection does. */
function useListRefresh(isConnected: boolean) {
  const client = useQueryClient();
  useEffect(() => {
    const refresh = () => {
      void client.invalidateQueries({ queryKey: [QueryKeys.chats.query] });
      void client.invalidateQueries({ queryKey: [QueryKeys.chats.threads] });
    };
    document.addEventListener('visibilitychange', refresh);
    return () => document.removeEventListener('visibilitychange', refresh);
  }, [client]);
  useEffect(() => {
    if (!isConnected) return;
    void client.invalidateQueries({ queryKey: [QueryKeys.chats.query] });
    void client.invalidateQueries({ queryKey: [QueryKeys.chats.threads] });
  }, [isConnected, client]);
}

export function WorkspaceLayout() {
  const { i18n } = useTranslation();
  const { isConnected } = useConnectionStatus();
  useListRefresh(isConnected);
  useDefaultCurrency();
  return (
    <div
      dir={i18n.language === 'ar' ? 'rtl' : 'ltr'}
      className="h-full w-full overflow-hidden"
      style={{ paddingTop: 'var(--update-banner-height, 0px)' }}
    >
      <div className="h-full overflow-auto">
        <Outlet />
      </div>
      <ModalHost />
      <CallLayer />
      <VisitedRefreshers />
    </div>
  );
}
