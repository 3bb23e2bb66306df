import { useEffect } from 'react';
import type { EventSource } from './listenerSets';
import { useRealtime } from './useRealtime';

/**
 * Runs `attach` on the workspace's connection, seen only as a source of events, and again on each
 * new connection; what it answers detaches. Keep `attach` stable (useCallback) or it re-runs.
 */
export function useConnectionEvents(attach: (source: EventSource) => () => void): void {
  const { socket } = useRealtime();
  useEffect(() => {
    if (!socket) return;
    return attach(socket as unknown as EventSource);
  }, [socket, attach]);
}
