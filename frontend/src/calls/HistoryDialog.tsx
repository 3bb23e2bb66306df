import * as Dialog from '@radix-ui/react-dialog';
import { Download, ExternalLink, Loader2, Pencil, Trash2, Video, X } from 'lucide-react';
import { useState, type RefObject } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { apiClient } from '../foundation/api';
import { toast } from '../foundation/shell/toast';
import { useWorkspaceStore } from '../session/workspaceStore';
import { ConfirmDialog } from '../foundation/ui/ConfirmDialog';
import { NameDialog } from './NameDialog';
import { callApi, refreshEveryActiveSession, refreshHistory, sessionDetailsKey, useHistory } from './queries';
import { downloadName, durationText, type CallPermissions } from './rules';
import type { CallSession, Id } from './types';

async function saveFile(url: string, name: string): Promise<void> {
  const response = await apiClient.get<Blob>(url, { responseType: 'blob', baseURL: '' });
  const href = URL.createObjectURL(response.data);
  const link = document.createElement('a');
  link.href = href;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(href), 1000);
}

export function HistoryDialog({
  taskId,
  permissions,
  returnFocus,
  onClose,
}: {
  taskId: Id;
  permissions: CallPermissions;
  /** the control that opened the history: focus goes back to it when the history closes */
  returnFocus?: RefObject<HTMLElement | null>;
  onClose(): void;
}) {
  const { t, i18n } = useTranslation();
  const client = useQueryClient();
  const history = useHistory(null, taskId, true);
  const domain = useWorkspaceStore((s) => s.workspace?.domain);
  const [renaming, setRenaming] = useState<CallSession | null>(null);
  const [deleting, setDeleting] = useState<CallSession | null>(null);
  const [busy, setBusy] = useState(false);
  const units = { h: t('Calls.hoursUnit'), m: t('Calls.minutesUnit'), s: t('Calls.secondsUnit') };
  const when = (value: string | null | undefined) =>
    value ? new Intl.DateTimeFormat(i18n.language === 'ar' ? 'ar' : 'en', { dateStyle: 'medium', timeStyle: 'short' }).format(new Date(value)) : '';

  const download = (session: CallSession, url: string, path: string | null | undefined, kind: 'audio' | 'video') => {
    saveFile(url, downloadName(session.id, path || url, kind)).catch((error: unknown) => {
      console.error('Download failed:', error);
      toast.error(t('Calls.downloadFailed'));
    });
  };

  const rename = async (name: string) => {
    if (!renaming) return;
    try {
      await callApi.rename(renaming.id, name);
      toast.success(t('Calls.recordingRenamed'));
      refreshHistory(client);
      void client.invalidateQueries({ queryKey: sessionDetailsKey(renaming.id) });
      refreshEveryActiveSession(client);
      setRenaming(null);
    } catch {
      toast.error(t('Calls.renameFailed'));
    }
  };

  const remove = async () => {
    if (!deleting) return;
    setBusy(true);
    try {
      await callApi.remove(deleting.id);
      toast.success(t('Calls.recordingDeleted'));
      refreshHistory(client);
      setDeleting(null);
    } catch {
      toast.error(t('Calls.deleteFailed'));
    } finally {
      setBusy(false);
    }
  };

  const rows = history.data ?? [];
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/45" />
        <Dialog.Content
          dir={i18n.language === 'ar' ? 'rtl' : 'ltr'}
          data-testid="call-history"
          aria-describedby={undefined}
          onCloseAutoFocus={(event) => {
            const opener = returnFocus?.current;
            if (returnFocus) returnFocus.current = null;
            if (opener?.isConnected) {
              event.preventDefault();
              opener.focus();
            }
          }}
          className="fixed start-1/2 top-1/2 z-50 flex max-h-[80vh] w-[640px] max-w-[94vw] -translate-y-1/2 flex-col rounded-2xl bg-white shadow-2xl outline-none ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#232328] dark:text-[#ececf3]"
        >
          <header className="flex items-center border-b border-line px-5 py-4 dark:border-white/10">
            <Dialog.Title className="flex-1 text-lg font-bold">{t('Calls.recordings')}</Dialog.Title>
            <Dialog.Close aria-label={t('Calls.close')} className="inline-flex size-8 items-center justify-center rounded-lg hover:bg-surface-2 dark:hover:bg-white/10">
              <X className="size-4" aria-hidden />
            </Dialog.Close>
          </header>
          <div className="flex-1 overflow-y-auto p-3">
            {history.isPending ? (
              <ul aria-busy="true">
                {[0, 1, 2, 3].map((i) => (
                  <li key={i} className="mb-2 h-16 animate-pulse rounded-xl bg-surface-2 dark:bg-white/5" />
                ))}
              </ul>
            ) : rows.length === 0 ? (
              <p className="py-12 text-center text-sm text-ink-2 dark:text-white/60">{t('Calls.noRecordings')}</p>
            ) : (
              <ul>
                {rows.map((session) => {
                  const named = !!session.display_name?.trim();
                  const videoPending = session.video_recording_status === 'uploading' || session.video_recording_status === 'stopping';
                  return (
                    <li key={String(session.id)} data-testid="call-history-row" className="mb-2 flex items-center gap-3 rounded-xl border border-line px-4 py-3 dark:border-white/10">
                      <div className="min-w-0 flex-1">
                        <p className="truncate font-semibold">{named ? session.display_name!.trim() : when(session.started_at)}</p>
                        <p className="mt-0.5 text-xs text-ink-2 dark:text-white/60">
                          {named && <span className="me-3">{when(session.started_at)}</span>}
                          <span className="me-3">{t('Calls.duration', { value: durationText(session.duration_seconds, units) })}</span>
                          <span>{t('Calls.participant', { count: session.participant_count ?? 0 })}</span>
                        </p>
                      </div>
                      <div className="flex shrink-0 items-center gap-1">
                        {session.recording_url && (
                          <IconButton label={t('Calls.downloadAudio')} testId="call-download-audio" onClick={() => download(session, session.recording_url!, session.recording_file_path, 'audio')}>
                            <Download className="size-4" aria-hidden />
                          </IconButton>
                        )}
                        {videoPending ? (
                          <IconButton label={t('Calls.uploadingVideo')} disabled>
                            <Loader2 className="size-4 animate-spin" aria-hidden />
                          </IconButton>
                        ) : (
                          session.video_recording_url && (
                            <IconButton label={t('Calls.downloadVideo')} onClick={() => download(session, session.video_recording_url!, session.video_recording_file_path, 'video')}>
                              <Video className="size-4" aria-hidden />
                            </IconButton>
                          )
                        )}
                        {permissions.canRename && (
                          <IconButton label={t('Calls.renameRecording')} testId="call-rename-recording" onClick={() => setRenaming(session)}>
                            <Pencil className="size-4" aria-hidden />
                          </IconButton>
                        )}
                        {permissions.canDelete && session.status === 'ended' && (
                          <IconButton label={t('Calls.deleteRecording')} testId="call-delete-recording" onClick={() => setDeleting(session)}>
                            <Trash2 className="size-4" aria-hidden />
                          </IconButton>
                        )}
                        <IconButton label={t('Calls.openDetails')} onClick={() => window.open(`/w/${domain ?? ''}/sessions/${session.id}`, '_blank', 'noopener')}>
                          <ExternalLink className="size-4" aria-hidden />
                        </IconButton>
                      </div>
                    </li>
                  );
                })}
              </ul>
            )}
          </div>
          {renaming && (
            <NameDialog
              title={t('Calls.renameRecording')}
              label={t('Calls.enterDisplayName')}
              initial={renaming.display_name ?? ''}
              onSave={rename}
              onClose={() => setRenaming(null)}
              testId="call-rename-recording-dialog"
            />
          )}
          <ConfirmDialog
            open={deleting !== null}
            title={t('Calls.deleteRecording')}
            text={t('Calls.deleteConfirm')}
            confirmLabel={t('Calls.delete')}
            cancelLabel={t('Calls.cancel')}
            danger
            busy={busy}
            onOpenChange={(next) => !next && setDeleting(null)}
            onConfirm={() => void remove()}
            testId="call-delete-confirm"
          />
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

function IconButton({ label, onClick, disabled, testId, children }: { label: string; onClick?(): void; disabled?: boolean; testId?: string; children: React.ReactNode }) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      data-testid={testId}
      disabled={disabled}
      onClick={onClick}
      className="inline-flex size-8 items-center justify-center rounded-lg text-ink-2 hover:bg-surface-2 disabled:opacity-60 dark:text-white/70 dark:hover:bg-white/10"
    >
      {children}
    </button>
  );
}
