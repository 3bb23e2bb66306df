import { useCallback, useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { fieldErrorMappingWith } from '../foundation/errors/fieldErrorMapping';
import { toast } from '../foundation/shell/toast';
import { useActiveCall } from './activeCall';
import { activeSessionKey, callApi } from './queries';
import type { Id } from './types';

/**
 * Joins (or starts) the call of a conversation and task. When another call is active the member
 * is asked first; `confirming` holds that question until answered.
 */
export function useJoinCall(chatId: Id, taskId: Id | null) {
  const client = useQueryClient();
  const { t } = useTranslation();
  const joining = useActiveCall((s) => s.joining);
  const [confirming, setConfirming] = useState(false);

  const run = useCallback(async () => {
    // Without WebRTC the room can never connect (some embedded web engines are built without
    // it): say so instead of joining the platform's session as a member who cannot be heard.
    if (typeof RTCPeerConnection === 'undefined') {
      toast.error(t('Calls.noWebRtc'));
      return false;
    }
    const store = useActiveCall.getState();
    store.setJoining(true);
    try {
      const answer = await callApi.join(chatId, taskId);
      store.setCall({
        sessionId: String(answer.sessionId),
        chatId: String(chatId),
        taskId: taskId === null ? null : String(taskId),
        roomName: answer.roomName,
        token: answer.token,
        url: answer.url,
        participantIdentity: answer.participantIdentity,
        joinedAt: Date.now(),
      });
      void client.invalidateQueries({ queryKey: activeSessionKey(chatId) });
      return true;
    } catch (error) {
      toast.error(fieldErrorMappingWith(t, error));
      return false;
    } finally {
      useActiveCall.getState().setJoining(false);
    }
  }, [chatId, taskId, client, t]);

  const join = useCallback(async () => {
    const current = useActiveCall.getState().call;
    if (current && current.chatId === String(chatId) && (current.taskId ?? null) === (taskId === null ? null : String(taskId))) return true;
    if (current) {
      setConfirming(true);
      return false;
    }
    return run();
  }, [chatId, taskId, run]);

  const answerSwitch = useCallback(
    async (accept: boolean) => {
      setConfirming(false);
      if (!accept) return false;
      const previous = useActiveCall.getState().call;
      const ok = await run();
      // The platform ends participation when the old room connection drops; we also say so.
      if (ok && previous) callApi.leave(previous.sessionId).catch(() => {});
      return ok;
    },
    [run],
  );

  return { join, joining, confirming, answerSwitch };
}
