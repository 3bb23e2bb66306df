import { useEffect, useRef } from 'react';
import { Outlet } from 'react-router';
import { useTranslation } from 'react-i18next';
import { useQueryClient } from '@tanstack/react-query';
import { useRealtime } from '../../realtime/useRealtime';
import { QueryKeys } from '../query/queryKeys';
import { ModalHost } from './ModalHost';
import { useDefaultCurrency } from './useDefaultCurrency';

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

/** Tells the visited-conversation refreshers when to catch up: visibility changes and reconnects. */
export function useCatchUpSignal(run: () => Promise<unknown>) {
  const { isConnected } = useRealtime();
  const wasConnected = useRef(false);
  const pending = useRef(false);
  const runRef = useRef(run);
  runRef.current = run;
  useEffect(() => {
    const trigger = () => {
      if (pending.current) return;
      pending.current = true;
      runRef.current().finally(() => {
        pending.current = false;
      });
    };
    document.addEventListener('visibilitychange', trigger);
    return () => document.removeEventListener('visibilitychange', trigger);
  }, []);
  useEffect(() => {
    if (isConnected && wasConnected.current && !pending.current) {
      pending.current = true;
      runRef.current().finally(() => {
        pending.current = false;
      });
    }
    if (isConnected) wasConnected.current = true;
  }, [isConnected]);
}

export function WorkspaceLayout() {
  const { i18n } = useTranslation();
  const { isConnected } = useRealtime();
  useListRefresh(isConnected);
  useDefaultCurrency();
  return (
    <div dir={i18n.language === 'ar' ? 'rtl' : 'ltr'} className="h-screen w-screen overflow-hidden">
      <div className="h-full overflow-auto">
        <Outlet />
      </div>
      <ModalHost />
    </div>
  );
}
