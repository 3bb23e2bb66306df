// Everything that lives while a call is active, whatever view is shown: the room connection,
// the call window or its minimized widget, the recording notices, the leave beacon, and the
// end of the call for a member taken off its task.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { ConnectionState } from 'livekit-client';
import { toast } from '../foundation/shell/toast';
import { attachListenerSet, type EventSource } from '../realtime/listenerSets';
import { useConnectionEvents } from '../realtime/useConnectionEvents';
import { useSession } from '../session/session';
import { useActiveCall } from './activeCall';
import { MinimizedWidget } from './MinimizedWidget';
import { callApi, leaveBeaconUrl, refreshHistory, refreshSession, useActiveSession, useCallTask } from './queries';
import { CallWindow } from './room/CallWindow';
import { useCallRoom } from './room/useCallRoom';
import { callPermissions } from './rules';
import type { ActiveCall } from './types';

const RECORDING_EVENTS = ['video-chat:recording:started', 'video-chat:recording:stopping', 'video-chat:recording:completed', 'video-chat:recording:failed'] as const;

/** Leaves: the local call goes first, then the platform is told; its failure is ignored. */
export function leaveCall(call: ActiveCall | null): void {
  if (!call) return;
  useActiveCall.getState().clear();
  callApi.leave(call.sessionId).catch(() => {});
}

function useRecordingNotices(call: ActiveCall) {
  const client = useQueryClient();
  const { t } = useTranslation();
  const attach = useCallback(
    (source: EventSource) => {
      const handlers: Record<string, (payload: unknown) => void> = {};
      for (const event of RECORDING_EVENTS) {
        handlers[event] = (raw: unknown) => {
          const payload = (raw && typeof raw === 'object' ? raw : {}) as { chatId?: unknown; sessionId?: unknown; reason?: unknown };
          if (String(payload.chatId) !== call.chatId) return;
          refreshSession(client, call.chatId, call.sessionId);
          if (event === 'video-chat:recording:stopping' && payload.reason === 'all_left') toast.warning(t('Calls.stoppedAllLeft'));
          if (event === 'video-chat:recording:stopping' && payload.reason === 'idle') toast.warning(t('Calls.stoppedIdle'));
          if (event === 'video-chat:recording:completed') refreshHistory(client);
        };
      }
      return attachListenerSet(source, handlers);
    },
    [call.chatId, call.sessionId, client, t],
  );
  useConnectionEvents(attach);
}

function useLeaveBeacon(call: ActiveCall) {
  useEffect(() => {
    const send = () => {
      navigator.sendBeacon(leaveBeaconUrl(call.sessionId), new Blob(['{}'], { type: 'application/json' }));
    };
    window.addEventListener('pagehide', send);
    return () => window.removeEventListener('pagehide', send);
  }, [call.sessionId]);
}

function useTaskRemoval(call: ActiveCall) {
  const { t } = useTranslation();
  const { session } = useSession();
  const task = useCallTask(call.taskId, undefined);
  const reason = call.taskId === null || !task.data ? 'ok' : callPermissions(session, task.data).reason;
  useEffect(() => {
    if (reason !== 'not_task_member') return;
    toast.warning(t('Calls.removedFromTask'));
    leaveCall(useActiveCall.getState().call);
  }, [reason, t]);
}

export default function CallSession() {
  const call = useActiveCall((s) => s.call);
  if (!call) return null;
  // A new session is a new room: remount everything for it.
  return <InCall key={call.sessionId} call={call} />;
}

function InCall({ call }: { call: ActiveCall }) {
  const minimized = useActiveCall((s) => s.minimized);
  const setMinimized = useActiveCall((s) => s.setMinimized);
  const [leaving, setLeaving] = useState(false);
  const held = useRef(call);
  held.current = call;
  const onDisconnected = useCallback(() => {
    if (useActiveCall.getState().call?.sessionId === held.current.sessionId) leaveCall(held.current);
  }, []);
  const room = useCallRoom(call, onDisconnected);
  const active = useActiveSession(call.chatId);
  const session = active.data && String(active.data.id) === call.sessionId ? active.data : null;
  useRecordingNotices(call);
  useLeaveBeacon(call);
  useTaskRemoval(call);

  if (minimized) return <MinimizedWidget call={call} />;
  return (
    <CallWindow
      call={call}
      session={session}
      snapshot={room.snapshot}
      enabled={room.enabled}
      pending={room.pending}
      connecting={room.state === ConnectionState.Connecting || room.state === ConnectionState.Reconnecting}
      error={room.error}
      leaving={leaving}
      onToggle={(which) => void room.toggle(which)}
      onMinimize={() => setMinimized(true)}
      onEnd={() => {
        setLeaving(true);
        leaveCall(call);
      }}
    />
  );
}
