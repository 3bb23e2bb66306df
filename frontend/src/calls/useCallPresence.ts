import { useCallback, useEffect, useRef, useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { attachListenerSet, type EventSource } from '../realtime/listenerSets';
import { useConnectionEvents } from '../realtime/useConnectionEvents';
import { useConnectionStatus } from '../realtime/useRealtime';
import { applyPresenceEvent, markInactive, presenceFromSession, sessionForTask, type PresenceEvent } from './presence';
import { activeSessionKey, useActiveSession } from './queries';
import { EMPTY_PRESENCE, type CallPresence, type CallSession, type Id } from './types';

const EVENTS: PresenceEvent[] = [
  'video-chat:session:start',
  'video-chat:session:end',
  'video-chat:participant:joined',
  'video-chat:participant:left',
  'video-chat:microphone:toggled',
];

/** Who is in the call of this conversation (for this task), kept up by the call events while shown. */
export function useCallPresence(chatId: Id | null | undefined, taskId: Id | null | undefined): { presence: CallPresence; session: CallSession | null } {
  const client = useQueryClient();
  const query = useActiveSession(chatId);
  const session = sessionForTask(query.data, taskId);
  const [presence, setPresence] = useState<CallPresence>(EMPTY_PRESENCE);
  const held = useRef(presence);
  held.current = presence;

  useEffect(() => {
    if (query.data === undefined) return;
    setPresence((previous) => presenceFromSession(previous, session));
    // The session's content is what matters, not the object's identity.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [query.dataUpdatedAt, taskId]);

  const attach = useCallback(
    (source: EventSource) => {
      if (chatId === null || chatId === undefined) return () => {};
      const chat = String(chatId);
      const handlers: Partial<Record<PresenceEvent, (payload: unknown) => void>> = {};
      for (const event of EVENTS) {
        handlers[event] = (payload: unknown) => {
          const step = applyPresenceEvent(held.current, chat, event, payload);
          if (event === 'video-chat:participant:left' && step.state !== held.current) {
            const p = payload as { sessionId?: unknown; participant?: { identity?: unknown } };
            client.setQueryData<CallSession | null>(activeSessionKey(chat), (old) => markInactive(old, String(p.sessionId), String(p.participant?.identity)));
          }
          held.current = step.state;
          setPresence(step.state);
          if (step.reload || event === 'video-chat:session:start') void client.invalidateQueries({ queryKey: activeSessionKey(chat) });
        };
      }
      return attachListenerSet(source, handlers);
    },
    [chatId, client],
  );
  useConnectionEvents(attach);

  // Call events sent while this device was not connected (a slow first connection, a drop) are
  // never replayed: each time the connection comes up, the active session is asked for again.
  const { isConnected } = useConnectionStatus();
  const connectedBefore = useRef(isConnected);
  useEffect(() => {
    const cameUp = isConnected && !connectedBefore.current;
    connectedBefore.current = isConnected;
    if (cameUp && chatId !== null && chatId !== undefined && chatId !== '') void client.invalidateQueries({ queryKey: activeSessionKey(String(chatId)) });
  }, [isConnected, chatId, client]);
  return { presence, session };
}
