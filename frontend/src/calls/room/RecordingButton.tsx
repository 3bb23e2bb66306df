import { Circle, Loader2, Square } from 'lucide-react';
import { useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { fieldErrorMappingWith } from '../../foundation/errors/fieldErrorMapping';
import { toast } from '../../foundation/shell/toast';
import { callApi, refreshSession } from '../queries';
import { recordingState } from '../rules';
import type { ActiveCall, CallSession } from '../types';

export function RecordingButton({ call, session }: { call: ActiveCall; session: CallSession | null | undefined }) {
  const { t } = useTranslation();
  const client = useQueryClient();
  const [pending, setPending] = useState(false);
  const state = recordingState(session?.recording_status);

  const run = async (start: boolean) => {
    setPending(true);
    const operation = start ? callApi.startRecording(call.sessionId) : callApi.stopRecording(call.sessionId);
    try {
      await toast.promise(operation, {
        loading: start ? t('Calls.startingRecording') : t('Calls.stoppingRecording'),
        success: start ? t('Calls.recordingStarted') : t('Calls.recordingStopped'),
        error: (error) => fieldErrorMappingWith(t, error),
      });
    } catch {
      // The notice above has said it.
    } finally {
      setPending(false);
      refreshSession(client, call.chatId, call.sessionId);
    }
  };

  const base =
    'inline-flex h-11 items-center gap-2 rounded-full px-4 text-sm font-semibold transition-colors focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-white disabled:cursor-not-allowed disabled:opacity-70';
  if (state === 'stopping' || state === 'uploading')
    return (
      <button type="button" disabled data-testid="call-recording" data-state={state} className={`${base} bg-white/10 text-white`}>
        <Loader2 className="size-4 animate-spin" aria-hidden />
        {state === 'stopping' ? t('Calls.stoppingRecording') : t('Calls.uploadingRecording')}
      </button>
    );
  if (state === 'recording')
    return (
      <button type="button" disabled={pending} data-testid="call-recording" data-state={state} onClick={() => void run(false)} className={`${base} bg-red-600/20 text-white hover:bg-red-600/30`}>
        <span className="relative flex size-3">
          <span className="absolute inline-flex size-full animate-ping rounded-full bg-red-500 opacity-75" />
          <span className="relative inline-flex size-3 rounded-full bg-red-600" />
        </span>
        {t('Calls.stopRecording')}
        <Square className="size-3.5" aria-hidden />
      </button>
    );
  return (
    <button
      type="button"
      disabled={pending}
      data-testid="call-recording"
      data-state="idle"
      title={t('Calls.recordingHint')}
      onClick={() => void run(true)}
      className={`${base} bg-white/10 text-white hover:bg-white/20`}
    >
      <Circle className="size-4 fill-red-500 text-red-500" aria-hidden />
      {t('Calls.startRecording')}
    </button>
  );
}
