// Creates a case, a task or an appointment from one SMS through the office's REST API; the new
// record is linked to the message and opens in its view.
import { useMutation, useQueryClient, type InfiniteData } from '@tanstack/react-query';
import { useMemo, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { api } from '../../../foundation/api';
import { QueryKeys } from '../../../foundation/query/queryKeys';
import { useModalStack } from '../../../foundation/shell/modalStack';
import { useSession } from '../../../session/session';
import { judged, withToasts, writeErrorText } from '../../model/writeResults';
import { RecordDialog } from '../../records/RecordDialog';
import type { SmsPage } from '../queries';
import type { SmsMessage } from '../rules';
import type { CreateKind } from './smsRecordModals';

const PATHS: Record<CreateKind, string> = { case: '/cases', task: '/tasks', event: '/calendar-sessions' };
const VIEWS: Record<CreateKind, string> = { case: 'case_detail_', task: 'task_detail_', event: 'event_detail_' };

/** The first long number of a text: the case number notices carry. */
export function caseNumberIn(text: string): string {
  return /\d{5,}/.exec(text)?.[0] ?? '';
}

/** Tomorrow at 09:00 local time, as a datetime-local value. */
function tomorrowMorning(): string {
  const at = new Date();
  at.setDate(at.getDate() + 1);
  at.setHours(9, 0, 0, 0);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}T09:00`;
}

function useCachedMessage(messageId: string): SmsMessage | undefined {
  const client = useQueryClient();
  return useMemo(() => {
    for (const [, data] of client.getQueriesData<InfiniteData<SmsPage>>({ queryKey: [QueryKeys.sms.query] }))
      for (const page of data?.pages ?? []) {
        const hit = page.data.find((message) => String(message.id) === messageId);
        if (hit) return hit;
      }
    return undefined;
  }, [client, messageId]);
}

const field = 'rounded-lg border border-line px-3 py-2 text-sm outline-none focus:ring-2 focus:ring-primary dark:border-white/15 dark:bg-transparent';

export default function CreateFromSms({ id, kind, messageId }: { id: string; kind: CreateKind; messageId: string }) {
  const { t } = useTranslation();
  const client = useQueryClient();
  const { isLegal } = useSession();
  const { close, open } = useModalStack();
  const message = useCachedMessage(messageId);
  const text = message?.message ?? '';
  const [name, setName] = useState(() => (kind === 'case' ? (message?.sender?.name ?? '') : text.split('\n')[0].slice(0, 120)));
  const [number, setNumber] = useState(() => caseNumberIn(text));
  const [startsAt, setStartsAt] = useState(tomorrowMorning);
  const [notes, setNotes] = useState(text);
  const [missing, setMissing] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const create = useMutation({
    mutationFn: () => {
      const body =
        kind === 'case'
          ? { name: name.trim(), case_number: number.trim(), sms_message_id: messageId }
          : kind === 'task'
            ? { name: name.trim(), sms_message_id: messageId }
            : { title: name.trim(), starts_at: new Date(startsAt).toISOString(), notes, sms_message_id: messageId };
      return withToasts(judged(api.postItem<{ id: string }>(PATHS[kind], body)), t('SMS.records.creating'), t(`SMS.records.created.${kind}`));
    },
    onSuccess: (result) => {
      void client.invalidateQueries({ queryKey: [QueryKeys.sms.query] });
      close(id);
      if (result.data?.id) open(`${VIEWS[kind]}${result.data.id}`);
    },
    onError: (error) => setFailure(writeErrorText(error)),
  });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!name.trim() || (kind === 'event' && !startsAt)) return setMissing(true);
    setFailure(null);
    create.mutate();
  };
  const title = kind === 'case' ? t(isLegal ? 'SMS.Create case' : 'SMS.Create project') : kind === 'task' ? t('SMS.Create task') : t('SMS.Create appointment');
  const nameLabel = kind === 'case' ? t(isLegal ? 'SMS.records.caseName' : 'SMS.records.projectName') : kind === 'task' ? t('SMS.records.taskName') : t('SMS.records.title');

  return (
    <RecordDialog id={id} title={title} testId="sms-create-form">
      <form onSubmit={submit} noValidate className="flex flex-col gap-3" data-kind={kind}>
        {text && (
          <blockquote dir="auto" className="rounded-xl border-s-4 border-primary/50 bg-surface-2 px-3 py-2 text-xs leading-relaxed whitespace-pre-wrap text-ink-2 dark:bg-white/5 dark:text-white/70">
            {text}
          </blockquote>
        )}
        <label className="flex flex-col gap-1 text-sm font-medium">
          {nameLabel}
          <input autoFocus data-testid="sms-create-name" value={name} maxLength={300} aria-invalid={(missing && !name.trim()) || undefined} onChange={(event) => setName(event.target.value)} className={field} />
        </label>
        {missing && !name.trim() && <p className="text-xs text-destructive">{t('SMS.records.required')}</p>}
        {kind === 'case' && (
          <label className="flex flex-col gap-1 text-sm font-medium">
            {t('SMS.records.caseNumber')}
            <input dir="ltr" value={number} maxLength={100} onChange={(event) => setNumber(event.target.value)} className={field} />
          </label>
        )}
        {kind === 'event' && (
          <>
            <label className="flex flex-col gap-1 text-sm font-medium">
              {t('SMS.records.startsAt')}
              <input type="datetime-local" required value={startsAt} onChange={(event) => setStartsAt(event.target.value)} className={field} />
            </label>
            <label className="flex flex-col gap-1 text-sm font-medium">
              {t('SMS.records.notes')}
              <textarea dir="auto" rows={3} value={notes} maxLength={2000} onChange={(event) => setNotes(event.target.value)} className={field} />
            </label>
          </>
        )}
        {failure && (
          <p role="alert" className="text-xs text-destructive">
            {failure}
          </p>
        )}
        <div className="mt-2 flex justify-end gap-2">
          <button type="button" onClick={() => close(id)} className="rounded-lg px-4 py-2 text-sm font-medium hover:bg-surface-2 dark:hover:bg-white/10">
            {t('SMS.Cancel')}
          </button>
          <button type="submit" disabled={create.isPending} data-testid="sms-create-submit" className="rounded-lg bg-primary px-4 py-2 text-sm font-semibold text-white disabled:opacity-60">
            {t('SMS.records.create')}
          </button>
        </div>
      </form>
    </RecordDialog>
  );
}
