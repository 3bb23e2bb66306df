// "Create Group" for both uses: step "main" (name, private switch), then for a private group
// step "users" (roles when creating, members).
import { Shield, User } from 'lucide-react';
import { useMemo, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { responseEnvelope } from '../../foundation/errors/fieldErrorMapping';
import { errorText } from '../../foundation/i18n/i18n';
import { useModalStack } from '../../foundation/shell/modalStack';
import { Button } from '../../foundation/ui/Button';
import { TextField } from '../../foundation/ui/TextField';
import { useSession } from '../../session/session';
import { idText, nameColor, useChatDetailsQuery, useChatRolesQuery, useTeamLookupList, type Conversation } from '../model';
import { DialogFrame } from '../../foundation/ui/DialogFrame';
import { CheckRow, SearchBox } from './formControls';
import { createGroupBody, editGroupBody, emptyGroupForm, groupNameError, matchesName, toggled, type GroupFormValues, type Picked } from './groupForm';
import { useCreateGroup, useEditGroup } from './queries';

type Step = 'main' | 'users';

interface Props {
  id: string;
  /** Set when editing. */
  groupId?: string;
  /** The category a new group goes into. */
  label?: { id: string; name: string };
}

export default function GroupFormDialog({ id, groupId, label }: Props) {
  const { t } = useTranslation();
  const editing = groupId !== undefined;
  const details = useChatDetailsQuery(groupId);
  return (
    <DialogFrame id={id} title={t('Chat.groupForm.title')} layout="inline" width="lg" testId="group-form">
      {editing && details.isPending ? (
        <FormSkeleton />
      ) : editing && !details.data ? (
        <p className="mt-6 text-sm text-destructive" role="alert">
          {t('Chat.groupForm.loadFailed')}
        </p>
      ) : (
        <GroupForm id={id} group={details.data ?? undefined} label={label} />
      )}
    </DialogFrame>
  );
}

function FormSkeleton() {
  return (
    <div className="mt-6 space-y-4" aria-busy data-testid="group-form-loading">
      <div className="h-5 w-40 animate-pulse rounded bg-surface-2 dark:bg-white/10" />
      <div className="h-11 animate-pulse rounded-xl bg-surface-2 dark:bg-white/10" />
      <div className="h-8 w-56 animate-pulse rounded bg-surface-2 dark:bg-white/10" />
    </div>
  );
}

function initialValues(group: Conversation | undefined): GroupFormValues {
  if (!group) return emptyGroupForm();
  return {
    name: group.name ?? '',
    isPrivate: group.is_public !== true,
    memberIds: (group.participants ?? []).flatMap((item) =>
      item.workspace_member?.id === undefined || item.workspace_member.id === null ? [] : [{ id: idText(item.workspace_member.id), name: item.workspace_member.user?.name ?? '' }],
    ),
    roleIds: [],
  };
}

function GroupForm({ id, group, label }: { id: string; group?: Conversation; label?: { id: string; name: string } }) {
  const { t } = useTranslation();
  const close = useModalStack((state) => state.close);
  const editing = group !== undefined;
  const isCase = editing && idText(group.case_id) !== '';
  const category = editing ? (group.chat_label ? { id: idText(group.chat_label.id), name: group.chat_label.name ?? '' } : undefined) : label;
  const [values, setValues] = useState<GroupFormValues>(() => initialValues(group));
  const [step, setStep] = useState<Step>('main');
  const [nameError, setNameError] = useState<string>();
  const create = useCreateGroup();
  const edit = useEditGroup();
  const pending = create.isPending || edit.isPending;

  const submit = () => {
    const error = groupNameError(values.name);
    if (error) {
      setNameError(t(error));
      setStep('main');
      return;
    }
    const done = {
      onSuccess: () => close(id),
      onError: (failure: unknown) => {
        // A refused name goes back on its field.
        const fields = responseEnvelope(failure)?.fields ?? [];
        const named = fields.find((field) => field.field === 'name');
        if (named) {
          setNameError(errorText(named.code));
          setStep('main');
        }
      },
    };
    if (editing) edit.mutate({ id: group.id, body: editGroupBody(values, category?.id) }, done);
    else create.mutate(createGroupBody(values, category?.id), done);
  };

  const onMain = (event: FormEvent) => {
    event.preventDefault();
    if (!values.isPrivate) return submit();
    const error = groupNameError(values.name);
    if (error) return setNameError(t(error));
    setStep('users');
  };

  if (step === 'users')
    return (
      <UsersStep
        editing={editing}
        values={values}
        onChange={setValues}
        onBack={() => setStep('main')}
        onSubmit={submit}
        pending={pending}
      />
    );

  const primary = values.isPrivate ? t('Chat.groupForm.next') : editing ? t('Chat.groupForm.edit') : t('Chat.groupForm.create');
  return (
    <form className="mt-4 flex flex-col gap-5" onSubmit={onMain} noValidate data-step="main">
      {/* the dialog's title already says "Create Group"; only an edit needs its own heading */}
      {(editing || category) && (
        <div>
          {editing && (
            <h3 className="text-base font-semibold" data-testid="group-form-heading">
              {t('Chat.groupForm.editHeading')}
            </h3>
          )}
          {category && <p className="text-sm text-ink-3">{t('Chat.groupForm.inCategory', { labelName: category.name })}</p>}
        </div>
      )}
      <TextField
        label={t('Chat.groupForm.name')}
        name="name"
        value={values.name}
        autoFocus
        maxLength={100}
        required
        error={nameError}
        data-testid="group-name"
        onChange={(event) => {
          setValues((current) => ({ ...current, name: event.target.value }));
          setNameError(undefined);
        }}
      />
      <PrivateSwitch
        checked={values.isPrivate}
        disabled={isCase}
        note={isCase ? t('Chat.groupForm.caseNote') : t('Chat.groupForm.privateNote')}
        onChange={(isPrivate) => setValues((current) => ({ ...current, isPrivate }))}
      />
      <div className="flex justify-end gap-2">
        <Button type="button" variant="secondary" onClick={() => close(id)}>
          {t('Chat.groupForm.cancel')}
        </Button>
        <Button type="submit" loading={pending} data-testid="group-form-primary">
          {primary}
        </Button>
      </div>
    </form>
  );
}

function PrivateSwitch({ checked, disabled, note, onChange }: { checked: boolean; disabled: boolean; note: string; onChange(value: boolean): void }) {
  const { t } = useTranslation();
  return (
    <div className="flex items-start justify-between gap-4 rounded-xl border border-line p-3 dark:border-white/10">
      <div>
        <p id="group-private-label" className="text-sm font-medium">
          {t('Chat.groupForm.private')}
        </p>
        <p id="group-private-note" className="mt-0.5 text-xs text-ink-3">
          {note}
        </p>
      </div>
      <button
        type="button"
        role="switch"
        aria-checked={checked}
        aria-labelledby="group-private-label"
        aria-describedby="group-private-note"
        disabled={disabled}
        data-testid="group-private"
        onClick={() => onChange(!checked)}
        className={`relative inline-flex h-6 w-11 shrink-0 items-center rounded-full transition-colors focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary disabled:cursor-not-allowed disabled:opacity-50 ${checked ? 'bg-primary' : 'bg-ink-3/40'}`}
      >
        <span className={`inline-block size-5 rounded-full bg-white shadow transition-transform ${checked ? 'translate-x-[22px] rtl:-translate-x-[22px]' : 'translate-x-0.5 rtl:-translate-x-0.5'}`} />
      </button>
    </div>
  );
}

function UsersStep({
  editing,
  values,
  onChange,
  onBack,
  onSubmit,
  pending,
}: {
  editing: boolean;
  values: GroupFormValues;
  onChange(update: (current: GroupFormValues) => GroupFormValues): void;
  onBack(): void;
  onSubmit(): void;
  pending: boolean;
}) {
  const { t } = useTranslation();
  const { session } = useSession();
  const [search, setSearch] = useState('');
  const roles = useChatRolesQuery({ enabled: !editing });
  const members = useTeamLookupList();
  const shownRoles = useMemo(() => (editing ? [] : (roles.data ?? []).filter((role) => matchesName(role.name, search))), [editing, roles.data, search]);
  // The creator is always in the group, so the list offers the others.
  const shownMembers = useMemo(
    () => (members.data ?? []).filter((member) => idText(member.id) !== idText(session?.member_id) && matchesName(member.name, search)),
    [members.data, search, session?.member_id],
  );
  const picked = (list: Picked[], itemId: string) => list.some((entry) => entry.id === itemId);

  return (
    <form
      className="mt-4 flex min-h-0 flex-1 flex-col gap-3"
      data-step="users"
      onSubmit={(event) => {
        event.preventDefault();
        onSubmit();
      }}
    >
      <div>
        <h3 className="text-base font-semibold" data-testid="group-form-heading">
          {editing ? t('Chat.groupForm.editMembersHeading') : t('Chat.groupForm.addHeading')}
        </h3>
        <p className="truncate text-sm text-ink-3">{values.name}</p>
      </div>
      <SearchBox value={search} onChange={setSearch} label={t('Chat.groupForm.search')} testId="group-users-search" autoFocus />
      <div className="-mx-2 min-h-[240px] flex-1 overflow-y-auto px-2" style={{ maxHeight: '46vh' }}>
        {!editing && shownRoles.length > 0 && (
          <section aria-labelledby="group-roles-heading">
            <h4 id="group-roles-heading" className="px-2 pt-2 pb-1 text-xs font-semibold text-ink-3 uppercase">
              {t('Chat.groupForm.roles')}
            </h4>
            {shownRoles.map((role) => {
              const item = { id: idText(role.id), name: role.name ?? '' };
              return (
                <CheckRow key={item.id} checked={picked(values.roleIds, item.id)} onToggle={() => onChange((current) => ({ ...current, roleIds: toggled(current.roleIds, item) }))} testId="group-role-option">
                  <Shield className="size-4 shrink-0" style={{ color: role.color || undefined }} aria-hidden />
                  <span className="truncate text-sm">{item.name}</span>
                </CheckRow>
              );
            })}
          </section>
        )}
        <section aria-labelledby="group-members-heading">
          <h4 id="group-members-heading" className="px-2 pt-2 pb-1 text-xs font-semibold text-ink-3 uppercase">
            {t('Chat.groupForm.members')}
          </h4>
          {members.isPending && <div className="mx-2 h-8 animate-pulse rounded bg-surface-2 dark:bg-white/10" />}
          {shownMembers.map((member) => {
            const item = { id: idText(member.id), name: member.name ?? '' };
            return (
              <CheckRow key={item.id} checked={picked(values.memberIds, item.id)} onToggle={() => onChange((current) => ({ ...current, memberIds: toggled(current.memberIds, item) }))} testId="group-member-option">
                <span className="inline-flex size-7 shrink-0 items-center justify-center rounded-full text-white" style={{ background: nameColor(item.name) }} aria-hidden>
                  <User className="size-3.5" />
                </span>
                <span className="truncate text-sm">{item.name}</span>
              </CheckRow>
            );
          })}
          {!members.isPending && shownMembers.length === 0 && shownRoles.length === 0 && <p className="px-2 py-4 text-sm text-ink-3">{t('Chat.groupForm.nothingFound')}</p>}
        </section>
      </div>
      <p className="text-xs text-ink-3" aria-live="polite">
        {t('Chat.groupForm.selected', { selected: values.memberIds.length + values.roleIds.length })}
      </p>
      <div className="flex justify-end gap-2">
        <Button type="button" variant="secondary" onClick={onBack}>
          {t('Chat.groupForm.back')}
        </Button>
        <Button type="submit" loading={pending} data-testid="group-form-submit">
          {editing ? t('Chat.groupForm.edit') : t('Chat.groupForm.create')}
        </Button>
      </div>
    </form>
  );
}
