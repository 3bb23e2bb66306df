import { useEffect, useMemo, useRef, useState } from 'react';
import { useRealtimeTarget } from './target';
import { connectRealtime, EMPTY_REALTIME_STATE, loadRealtimeLibrary, type RealtimeState } from './connection';

/** Only these facts count as a change worth telling the views about. */
export function realtimeStateChanged(a: RealtimeState, b: RealtimeState): boolean {
  return a.isConnected !== b.isConnected || a.isLoading !== b.isLoading || a.isError !== b.isError || a.socket?.id !== b.socket?.id;
}

/** Observes the workspace's connection and publishes only real changes. */
export function useRealtime(): RealtimeState {
  const workspaceId = useRealtimeTarget((state) => state.workspaceId);
  const [state, setState] = useState<RealtimeState>(EMPTY_REALTIME_STATE);
  const held = useRef(state);

  useEffect(() => {
    const publish = (next: RealtimeState) => {
      if (realtimeStateChanged(held.current, next)) {
        held.current = next;
        setState(next);
      }
    };
    if (workspaceId === undefined || workspaceId === null) {
      publish(EMPTY_REALTIME_STATE);
      return;
    }
    let detach = () => {};
    let cancelled = false;
    void loadRealtimeLibrary().then(() => {
      if (cancelled) return;
      const answer = connectRealtime(workspaceId);
      held.current = answer;
      setState(answer);
      const socket = answer.socket;
      if (!socket) return;
      const recompute = () => publish({ socket, isConnected: socket.connected, isLoading: false, isError: false, error: null });
      const socketEvents = ['connect', 'disconnect', 'connect_error'] as const;
      const managerEvents = ['reconnect', 'reconnect_attempt', 'reconnect_error', 'reconnect_failed'] as const;
      socketEvents.forEach((name) => socket.on(name, recompute));
      managerEvents.forEach((name) => socket.io.on(name, recompute));
      recompute();
      detach = () => {
        socketEvents.forEach((name) => socket.off(name, recompute));
        managerEvents.forEach((name) => socket.io.off(name, recompute));
      };
    });
    return () => {
      cancelled = true;
      detach();
    };
  }, [workspaceId]);

  return state;
}

/** What views may know of the connection: its state, never the socket itself. */
export interface ConnectionStatus {
  isConnected: boolean;
  isLoading: boolean;
  isError: boolean;
  error: string | null;
  /** A connection object exists (it may be down and retrying). */
  hasConnection: boolean;
}

export function useConnectionStatus(): ConnectionStatus {
  const { socket, isConnected, isLoading, isError, error } = useRealtime();
  const hasConnection = socket !== null;
  return useMemo(() => ({ isConnected, isLoading, isError, error, hasConnection }), [isConnected, isLoading, isError, error, hasConnection]);
}
