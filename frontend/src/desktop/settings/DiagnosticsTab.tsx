import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Bug, Circle, Square } from 'lucide-react';
import { config } from '../../foundation/config';
import { isRecording, startRecording, stopRecording } from '../../foundation/errors/reporter';
import { toast } from '../../foundation/shell/toast';
import { Button } from '../../foundation/ui/Button';

const POLL_MS = 2000;
export const TEST_ERROR_MESSAGE = 'Kelvora Chat diagnostics: a test error for the error-report service';

/** Session recording for listed members, and a test report to check the service end to end. */
export function DiagnosticsTab({ memberId }: { memberId: string }) {
  const { t } = useTranslation();
  const [recording, setRecording] = useState(isRecording);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    const timer = setInterval(() => setRecording(isRecording()), POLL_MS);
    return () => clearInterval(timer);
  }, []);

  const toggle = async () => {
    setBusy(true);
    try {
      if (recording) toast.info(t((await stopRecording()) ? 'Chat.Recording stopped' : 'Chat.No active recording'));
      else toast.info(t((await startRecording(memberId)) ? 'Chat.Recording started' : 'Chat.No active recording'));
    } finally {
      setRecording(isRecording());
      setBusy(false);
    }
  };

  const sendError = () => {
    const error = new Error(TEST_ERROR_MESSAGE);
    toast.info(`${t('Chat.Error sent', { error: error.message })}\n${t('Chat.dsn set', { valSet: 'yes', val2: true, val3: config.RUN_MODE })}`);
    // Thrown outside React so the reporter's global handler sends it as an unhandled error.
    setTimeout(() => {
      throw error;
    });
  };

  return (
    <div className="flex flex-col gap-5" data-testid="settings-diagnostics">
      <p className="flex items-center gap-2 text-sm text-ink-2 dark:text-white/70">
        <Circle className={`size-3 ${recording ? 'fill-destructive text-destructive' : 'text-ink-3'}`} aria-hidden />
        <span data-testid="recording-state">{t(recording ? 'Chat.Recording' : 'Chat.Not recording')}</span>
      </p>
      <div className="flex flex-wrap gap-3">
        <Button onClick={() => void toggle()} loading={busy} variant={recording ? 'danger' : 'primary'} data-testid="recording-toggle">
          {recording ? <Square className="size-4" aria-hidden /> : <Circle className="size-4" aria-hidden />}
          {t(recording ? 'Chat.Stop recording' : 'Chat.Start recording')}
        </Button>
        <Button variant="secondary" onClick={sendError} data-testid="send-test-error">
          <Bug className="size-4" aria-hidden />
          {t('Chat.Send Error')}
        </Button>
      </div>
    </div>
  );
}
