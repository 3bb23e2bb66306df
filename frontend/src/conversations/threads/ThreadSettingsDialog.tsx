import { useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useDir } from '../list/useDir';
import { fieldErrorMapping } from '../../foundation/i18n/i18n';
import { useModalStack } from '../../foundation/shell/modalStack';
import { useChatDetailsQuery } from '../model/conversationDetails';
import { idText, type Conversation } from '../model/types';
import { DialogFrame } from '../../foundation/ui/DialogFrame';
import { FIELD, PRIMARY_BUTTON, SECONDARY_BUTTON } from './styles';
import { ACTIVE_PERIOD_HOURS, durationLabel, settingsDefaults, settingsPayload, SLOWMODE_OFF, SLOWMODE_SECONDS, type ThreadSettingsForm } from './rules';
import { threadEditModalId, useEditThread } from './threadWrites';

function useDurationText() {
  const { t } = useTranslation();
  return (seconds: number) => {
    const { unit, count } = durationLabel(seconds);
    return unit === 'week' ? t('Thread.1 week') : t(`Thread.${unit}`, { count });
  };
}

function Skeleton() {
  return (
    <div aria-busy="true" className="flex animate-pulse flex-col gap-4 p-5" data-testid="thread-settings-skeleton">
      {[0, 1, 2, 3].map((index) => (
        <div key={index} className="space-y-2">
          <span className="block h-3 w-24 rounded bg-ink-3/15 dark:bg-white/10" />
          <span className="block h-9 rounded-lg bg-ink-3/10 dark:bg-white/5" />
        </div>
      ))}
    </div>
  );
}

type Errors = Partial<Record<'name' | 'slowmode_seconds' | 'active_period_hours' | 'allow_mentions' | 'root', string>>;

function SettingsForm({ thread }: { thread: Conversation }) {
  const { t } = useTranslation();
  const close = useModalStack((state) => state.close);
  const edit = useEditThread();
  const duration = useDurationText();
  const align = { textAlign: useDir() === 'rtl' ? 'right' : 'left' } as const;
  const [form, setForm] = useState<ThreadSettingsForm>(() => settingsDefaults(thread));
  const [errors, setErrors] = useState<Errors>({});
  const set = <K extends keyof ThreadSettingsForm>(key: K, value: ThreadSettingsForm[K]) => setForm((current) => ({ ...current, [key]: value }));
  const periodChosen = (ACTIVE_PERIOD_HOURS as readonly number[]).includes(Number(form.activePeriod));

  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    if (form.name.trim() === '') return setErrors({ name: t('Thread.nameRequired') });
    setErrors({});
    edit.mutate(
      { threadId: thread.id, parentId: idText(thread.chat_id), settings: settingsPayload(form) },
      {
        onError: (error) => {
          const found: Errors = {};
          fieldErrorMapping(error, { getValues: () => ({ name: form.name, slowmode_seconds: form.slowmode, active_period_hours: form.activePeriod, allow_mentions: form.allowMentions }), setError: (name, value) => (found[name as keyof Errors] = value.message) });
          setErrors(found);
        },
      },
    );
  };

  const helpClass = 'text-xs leading-5 text-ink-3 dark:text-white/55';
  return (
    <form onSubmit={onSubmit} className="flex flex-col gap-5 p-5" noValidate>
      <label className="flex flex-col gap-1.5 text-sm font-medium">
        {t('Thread.Thread Name')}
        <input dir="auto" style={align} value={form.name} onChange={(event) => set('name', event.target.value)} aria-invalid={!!errors.name} className={FIELD} maxLength={100} required data-testid="settings-name" />
        {errors.name && <span className="text-xs text-destructive" role="alert">{errors.name}</span>}
      </label>
      <label className="flex flex-col gap-1.5 text-sm font-medium">
        {t('Thread.Slowmode')}
        <select value={form.slowmode} onChange={(event) => set('slowmode', event.target.value)} aria-invalid={!!errors.slowmode_seconds} className={FIELD} data-testid="settings-slowmode">
          <option value={SLOWMODE_OFF}>{t('Thread.OFF')}</option>
          {SLOWMODE_SECONDS.map((seconds) => (
            <option key={seconds} value={String(seconds)}>
              {duration(seconds)}
            </option>
          ))}
        </select>
        <span className={helpClass}>{t('Thread.slowmodeHelp')}</span>
        {errors.slowmode_seconds && <span className="text-xs text-destructive" role="alert">{errors.slowmode_seconds}</span>}
      </label>
      <label className="flex flex-col gap-1.5 text-sm font-medium">
        {t('Thread.Hide After Inactivity')}
        <select value={periodChosen ? form.activePeriod : ''} onChange={(event) => set('activePeriod', event.target.value)} aria-invalid={!!errors.active_period_hours} className={`${FIELD} ${periodChosen ? '' : 'text-ink-3'}`} data-testid="settings-inactivity">
          {/* A thread without a period keeps its three hours until a choice is made. */}
          {!periodChosen && (
            <option value="" disabled>
              {t('Thread.choose')}
            </option>
          )}
          {ACTIVE_PERIOD_HOURS.map((hours) => (
            <option key={hours} value={String(hours)} className="text-ink">
              {duration(hours * 3600)}
            </option>
          ))}
        </select>
        <span className={helpClass}>{t('Thread.inactivityHelp')}</span>
        {errors.active_period_hours && <span className="text-xs text-destructive" role="alert">{errors.active_period_hours}</span>}
      </label>
      <div className="flex items-start justify-between gap-4">
        <div className="flex flex-col gap-1">
          <span className="text-sm font-medium" id="allow-mentions-label">
            {t('Thread.Anyone can invite users')}
          </span>
          <span className={helpClass}>{t('Thread.mentionsHelp')}</span>
        </div>
        <button
          type="button"
          role="switch"
          aria-checked={form.allowMentions}
          aria-labelledby="allow-mentions-label"
          onClick={() => set('allowMentions', !form.allowMentions)}
          className={`relative mt-0.5 inline-flex h-6 w-11 shrink-0 rounded-full transition-colors focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary ${form.allowMentions ? 'bg-primary' : 'bg-ink-3/40'}`}
          data-testid="settings-allow-mentions"
        >
          <span className={`absolute top-0.5 size-5 rounded-full bg-white shadow transition-[inset-inline-start] ${form.allowMentions ? 'start-[22px]' : 'start-0.5'}`} />
        </button>
      </div>
      <div className="flex justify-end gap-2 border-t border-line pt-4 dark:border-white/10">
        <button type="button" className={SECONDARY_BUTTON} onClick={() => close(threadEditModalId(thread.id))}>
          {t('Thread.cancel')}
        </button>
        <button type="submit" className={PRIMARY_BUTTON} disabled={edit.isPending} data-testid="settings-save">
          {t('Thread.save')}
        </button>
      </div>
    </form>
  );
}

/** "Edit thread": the thread's settings from its own record (a skeleton until it arrives). */
export function ThreadSettingsDialog({ threadId }: { threadId: string }) {
  const { t } = useTranslation();
  const details = useChatDetailsQuery(threadId, 'thread');
  return (
    <DialogFrame id={threadEditModalId(threadId)} title={t('Thread.Edit thread')} testId="thread-settings">
      {details.data ? <SettingsForm thread={details.data} /> : details.isError ? <p role="alert" className="p-6 text-sm text-destructive">{t('Thread.loadFailed')}</p> : <Skeleton />}
    </DialogFrame>
  );
}
export default ThreadSettingsDialog;
