// "Invite User": Quick Invite (a row per address, each with its role) and Bulk Invite (one
// text of addresses, one role).
import * as Tabs from '@radix-ui/react-tabs';
import { Plus } from 'lucide-react';
import { useEffect, useId, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { responseEnvelope } from '../../foundation/errors/fieldErrorMapping';
import { errorText } from '../../foundation/i18n/i18n';
import { useModalStack } from '../../foundation/shell/modalStack';
import { Button } from '../../foundation/ui/Button';
import { idText } from '../model';
import { DialogFrame } from '../../foundation/ui/DialogFrame';
import { bulkEntries, bulkTextValid, quickEntries, quickRowErrors, type InviteEntry, type QuickRow } from './invite';
import { useInviteUsers, useWorkspaceRoles } from './queries';

const FIRST_ROWS = 3;
const fieldClass =
  'h-10 w-full rounded-xl border bg-white px-3 text-sm text-ink focus:ring-4 focus:outline-none dark:bg-white/5 dark:text-white';
const okBorder = 'border-line focus:border-primary focus:ring-primary/15 dark:border-white/10';
const badBorder = 'border-destructive focus:ring-destructive/15';
const tabClass =
  'rounded-lg px-3 py-1.5 text-sm font-medium text-ink-2 outline-none data-[state=active]:bg-primary-soft data-[state=active]:text-primary focus-visible:ring-2 focus-visible:ring-primary dark:text-white/70 dark:data-[state=active]:bg-primary/25 dark:data-[state=active]:text-white';

export default function InviteDialog({ id }: { id: string }) {
  const { t } = useTranslation();
  const close = useModalStack((state) => state.close);
  const roles = useWorkspaceRoles();
  const invite = useInviteUsers();
  const firstRole = roles.data?.[0] ? idText(roles.data[0].id) : null;
  const [rows, setRows] = useState<QuickRow[]>(() => Array.from({ length: FIRST_ROWS }, () => ({ email: '', roleId: null })));
  const [bulk, setBulk] = useState('');
  const [bulkRole, setBulkRole] = useState<string | null>(null);
  const [showErrors, setShowErrors] = useState(false);
  const [serverErrors, setServerErrors] = useState<Record<string, string>>({});
  const [bulkError, setBulkError] = useState<string>();
  const [note, setNote] = useState<string>();

  // Every role select starts on the first role once the roles are in.
  useEffect(() => {
    if (!firstRole) return;
    setRows((current) => current.map((row) => (row.roleId ? row : { ...row, roleId: firstRole })));
    setBulkRole((current) => current ?? firstRole);
  }, [firstRole]);

  const send = (entries: InviteEntry[]) => {
    setServerErrors({});
    invite.mutate(entries, {
      onSuccess: () => close(id),
      onError: (error) => {
        const fields = responseEnvelope(error)?.fields ?? [];
        const byRow: Record<string, string> = {};
        for (const field of fields) if (typeof field.field === 'string') byRow[field.field] = errorText(field.code);
        setServerErrors(byRow);
      },
    });
  };

  const submitQuick = (event: FormEvent) => {
    event.preventDefault();
    setShowErrors(true);
    const invalid = rows.some((row) => Object.keys(quickRowErrors(row)).length > 0);
    const entries = quickEntries(rows);
    if (invalid) return;
    if (entries.length === 0) return setNote(t('Chat.invite.nothingToSend'));
    setNote(undefined);
    send(entries);
  };

  const submitBulk = (event: FormEvent) => {
    event.preventDefault();
    if (!bulkTextValid(bulk)) return setBulkError(t('Chat.invite.bulkInvalid'));
    setBulkError(undefined);
    send(bulkEntries(bulk, bulkRole));
  };

  const roleOptions = (roles.data ?? []).map((role) => (
    <option key={idText(role.id)} value={idText(role.id)}>
      {role.name}
    </option>
  ));

  // Field errors of the server name the row by the index of the entry sent, which is the
  // index among rows with an address.
  const sentIndex = (rowIndex: number) => rows.slice(0, rowIndex).filter((row) => row.email.trim() !== '').length;

  return (
    <DialogFrame id={id} title={t('Chat.invite.title')} layout="inline" width="lg" testId="invite-dialog">
      <Tabs.Root defaultValue="quick" className="mt-4 flex min-h-0 flex-1 flex-col">
        <Tabs.List className="flex gap-1 rounded-xl bg-surface-2 p-1 dark:bg-white/5" aria-label={t('Chat.invite.title')}>
          <Tabs.Trigger value="quick" className={tabClass} data-testid="invite-quick-tab">
            {t('Chat.invite.quick')}
          </Tabs.Trigger>
          <Tabs.Trigger value="bulk" className={tabClass} data-testid="invite-bulk-tab">
            {t('Chat.invite.bulk')}
          </Tabs.Trigger>
        </Tabs.List>
        <Tabs.Content value="quick" className="mt-4 min-h-0 flex-1 outline-none">
          <form onSubmit={submitQuick} noValidate className="flex flex-col gap-3">
            <div className="max-h-[46vh] space-y-3 overflow-y-auto p-1">
              {rows.map((row, index) => {
                const errors = showErrors ? quickRowErrors(row) : {};
                const server = serverErrors[`emails.${sentIndex(index)}.email`];
                const emailError = errors.email ? t(errors.email) : row.email.trim() ? server : undefined;
                return (
                  <QuickInviteRow
                    key={index}
                    index={index}
                    row={row}
                    emailError={emailError}
                    roleError={errors.role ? t(errors.role) : undefined}
                    loadingRoles={roles.isPending}
                    roleOptions={roleOptions}
                    onChange={(next) => setRows((current) => current.map((item, at) => (at === index ? next : item)))}
                  />
                );
              })}
            </div>
            <button
              type="button"
              className="inline-flex items-center gap-1 self-start text-sm font-medium text-primary hover:underline"
              onClick={() => setRows((current) => [...current, { email: '', roleId: firstRole }])}
              data-testid="invite-more"
            >
              <Plus className="size-4" aria-hidden />
              {t('Chat.invite.more')}
            </button>
            {note && (
              <p className="text-sm text-destructive" role="alert">
                {note}
              </p>
            )}
            <Actions onCancel={() => close(id)} pending={invite.isPending} />
          </form>
        </Tabs.Content>
        <Tabs.Content value="bulk" className="mt-4 outline-none">
          <form onSubmit={submitBulk} noValidate className="flex flex-col gap-3">
            <label className="text-sm font-medium text-ink-2" htmlFor="invite-bulk">
              {t('Chat.invite.bulkLabel')}
            </label>
            <textarea
              id="invite-bulk"
              rows={5}
              value={bulk}
              onChange={(event) => {
                setBulk(event.target.value);
                setBulkError(undefined);
              }}
              placeholder={t('Chat.invite.bulkHint')}
              aria-invalid={bulkError ? true : undefined}
              aria-describedby="invite-bulk-hint"
              dir="ltr"
              data-testid="invite-bulk-text"
              className={`${fieldClass} h-auto py-2 ${bulkError ? badBorder : okBorder}`}
            />
            <p id="invite-bulk-hint" className={`text-xs ${bulkError ? 'text-destructive' : 'text-ink-3'}`} role={bulkError ? 'alert' : undefined}>
              {bulkError ?? t('Chat.invite.bulkHint')}
            </p>
            <label className="text-sm font-medium text-ink-2" htmlFor="invite-bulk-role">
              {t('Chat.invite.role')}
            </label>
            <select id="invite-bulk-role" className={`${fieldClass} ${okBorder}`} value={bulkRole ?? ''} onChange={(event) => setBulkRole(event.target.value || null)}>
              {roles.isPending && <option value="">{t('Chat.invite.rolesLoading')}</option>}
              {roleOptions}
            </select>
            {Object.values(serverErrors)[0] && (
              <p className="text-sm text-destructive" role="alert">
                {Object.values(serverErrors)[0]}
              </p>
            )}
            <Actions onCancel={() => close(id)} pending={invite.isPending} />
          </form>
        </Tabs.Content>
      </Tabs.Root>
    </DialogFrame>
  );
}

function QuickInviteRow({
  index,
  row,
  emailError,
  roleError,
  loadingRoles,
  roleOptions,
  onChange,
}: {
  index: number;
  row: QuickRow;
  emailError?: string;
  roleError?: string;
  loadingRoles: boolean;
  roleOptions: React.ReactNode;
  onChange(row: QuickRow): void;
}) {
  const { t } = useTranslation();
  const base = useId();
  return (
    <div className="grid grid-cols-[1fr_10rem] gap-2" data-testid="invite-row">
      <div className="flex flex-col gap-1">
        <label htmlFor={`${base}-email`} className={index === 0 ? 'text-xs font-medium text-ink-2' : 'sr-only'}>
          {t('Chat.invite.email')}
        </label>
        <input
          id={`${base}-email`}
          type="email"
          dir="ltr"
          value={row.email}
          placeholder="name@example.com"
          aria-invalid={emailError ? true : undefined}
          aria-describedby={emailError ? `${base}-email-error` : undefined}
          onChange={(event) => onChange({ ...row, email: event.target.value })}
          className={`${fieldClass} ${emailError ? badBorder : okBorder}`}
          data-testid="invite-email"
        />
        {emailError && (
          <span id={`${base}-email-error`} className="text-xs text-destructive">
            {emailError}
          </span>
        )}
      </div>
      <div className="flex flex-col gap-1">
        <label htmlFor={`${base}-role`} className={index === 0 ? 'text-xs font-medium text-ink-2' : 'sr-only'}>
          {t('Chat.invite.role')}
        </label>
        <select
          id={`${base}-role`}
          value={row.roleId ?? ''}
          aria-invalid={roleError ? true : undefined}
          onChange={(event) => onChange({ ...row, roleId: event.target.value || null })}
          className={`${fieldClass} ${roleError ? badBorder : okBorder}`}
          data-testid="invite-role"
        >
          {loadingRoles ? <option value="">{t('Chat.invite.rolesLoading')}</option> : <option value="">—</option>}
          {roleOptions}
        </select>
        {roleError && <span className="text-xs text-destructive">{roleError}</span>}
      </div>
    </div>
  );
}

function Actions({ onCancel, pending }: { onCancel(): void; pending: boolean }) {
  const { t } = useTranslation();
  return (
    <div className="mt-2 flex justify-end gap-2">
      <Button type="button" variant="secondary" onClick={onCancel}>
        {t('Chat.invite.cancel')}
      </Button>
      <Button type="submit" loading={pending} data-testid="invite-send">
        {t('Chat.invite.send')}
      </Button>
    </div>
  );
}
