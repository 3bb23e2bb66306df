// The role editor: Display (name, colour), Permissions (one switch each), Manage Members.
// Edits stay in the form until "Save Changes"; the unsaved-changes bar shows while it differs.
import * as Tabs from '@radix-ui/react-tabs';
import { Check, Plus, User, X } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { responseEnvelope } from '../../foundation/errors/fieldErrorMapping';
import { errorText } from '../../foundation/i18n/i18n';
import { Button } from '../../foundation/ui/Button';
import { TextField } from '../../foundation/ui/TextField';
import { idText, nameColor, useTeamLookupList } from '../model';
import { CheckRow, SearchBox } from './formControls';
import { matchesName } from './groupForm';
import { useRoleDetails, useSaveRole } from './queries';
import { emptyRole, matchingPermissions, ROLE_COLOUR_PRESETS, roleBody, roleFormDiffers, roleValues, type RoleFormValues, type RoleMember } from './roleForm';
import { UnsavedBar } from './UnsavedBar';

export type EditorTab = 'display' | 'permissions' | 'members';

const tabClass =
  'border-b-2 border-transparent px-1 pb-2 text-sm font-medium text-ink-3 outline-none data-[state=active]:border-primary data-[state=active]:text-ink focus-visible:text-primary dark:data-[state=active]:text-white';

export function RoleEditor({ roleId, tab, onTab, onCreated }: { roleId?: string; tab: EditorTab; onTab(tab: EditorTab): void; onCreated(): void }) {
  const { t } = useTranslation();
  const details = useRoleDetails(roleId);
  if (roleId !== undefined && details.isPending)
    return (
      <div className="space-y-3" aria-busy data-testid="role-editor-loading">
        <div className="h-6 w-48 animate-pulse rounded bg-surface-2 dark:bg-white/10" />
        <div className="h-11 animate-pulse rounded-xl bg-surface-2 dark:bg-white/10" />
      </div>
    );
  if (roleId !== undefined && !details.data)
    return (
      <p className="text-sm text-destructive" role="alert">
        {t('Chat.roleEditor.loadFailed')}
      </p>
    );
  const loaded = details.data ? roleValues(details.data) : emptyRole();
  // A new form when the role, or its stored version, changes.
  const key = `${roleId ?? 'new'}:${details.data?.updatedAt ?? ''}`;
  return <RoleForm key={key} roleId={roleId} loaded={loaded} tab={tab} onTab={onTab} onCreated={onCreated} />;
}

function RoleForm({ roleId, loaded, tab, onTab, onCreated }: { roleId?: string; loaded: RoleFormValues; tab: EditorTab; onTab(tab: EditorTab): void; onCreated(): void }) {
  const { t } = useTranslation();
  const [values, setValues] = useState(loaded);
  const [nameError, setNameError] = useState<string>();
  const save = useSaveRole();
  const dirty = roleFormDiffers(values, loaded);
  const title = roleId === undefined ? t('Chat.roleEditor.createTitle') : t('Chat.roleEditor.editTitle', { roleName: loaded.name });

  const submit = () => {
    if (values.name.trim() === '') {
      setNameError(t('Chat.roleEditor.nameRequired'));
      onTab('display');
      return;
    }
    save.mutate(
      { id: roleId, body: roleBody(values) },
      {
        onSuccess: () => {
          if (roleId === undefined) {
            setValues(emptyRole());
            onCreated();
          }
        },
        onError: (error) => {
          const named = (responseEnvelope(error)?.fields ?? []).find((field) => field.field === 'name');
          if (named) {
            setNameError(errorText(named.code));
            onTab('display');
          }
        },
      },
    );
  };

  return (
    <div className="flex min-h-0 flex-1 flex-col" data-testid="role-editor">
      <h3 className="truncate text-lg font-bold" data-testid="role-editor-title">
        {title}
      </h3>
      <Tabs.Root value={tab} onValueChange={(value) => onTab(value as EditorTab)} className="mt-3 flex min-h-0 flex-1 flex-col">
        <Tabs.List className="flex gap-5 border-b border-line dark:border-white/10" aria-label={title}>
          <Tabs.Trigger value="display" className={tabClass} data-testid="role-tab-display">
            {t('Chat.roleEditor.display')}
          </Tabs.Trigger>
          <Tabs.Trigger value="permissions" className={tabClass} data-testid="role-tab-permissions">
            {t('Chat.roleEditor.permissions')}
          </Tabs.Trigger>
          <Tabs.Trigger value="members" className={tabClass} data-testid="role-tab-members">
            {t('Chat.roleEditor.manageMembers', { members: values.members.length })}
          </Tabs.Trigger>
        </Tabs.List>
        <div className="min-h-0 flex-1 overflow-y-auto pt-4">
          <Tabs.Content value="display" className="outline-none">
            <DisplayTab values={values} nameError={nameError} onChange={(next) => { setValues(next); setNameError(undefined); }} />
          </Tabs.Content>
          <Tabs.Content value="permissions" className="outline-none">
            <PermissionsTab values={values} onChange={setValues} />
          </Tabs.Content>
          <Tabs.Content value="members" className="outline-none">
            <MembersTab values={values} onChange={setValues} />
          </Tabs.Content>
        </div>
      </Tabs.Root>
      {(dirty || roleId === undefined) && (
        <UnsavedBar onReset={() => setValues(loaded)} onSave={submit} pending={save.isPending} saveDisabled={!dirty} />
      )}
    </div>
  );
}

function DisplayTab({ values, nameError, onChange }: { values: RoleFormValues; nameError?: string; onChange(values: RoleFormValues): void }) {
  const { t } = useTranslation();
  const swatch = 'relative inline-flex size-9 items-center justify-center rounded-lg outline-none focus-visible:ring-2 focus-visible:ring-primary focus-visible:ring-offset-2';
  const custom = values.color && !ROLE_COLOUR_PRESETS.includes(values.color.toLowerCase() as (typeof ROLE_COLOUR_PRESETS)[number]) ? values.color : null;
  return (
    <div className="flex flex-col gap-5">
      <TextField
        label={t('Chat.roleEditor.name')}
        value={values.name}
        maxLength={60}
        required
        error={nameError}
        data-testid="role-name-input"
        onChange={(event) => onChange({ ...values, name: event.target.value })}
      />
      <fieldset>
        <legend className="text-sm font-medium text-ink-2">{t('Chat.roleEditor.color')}</legend>
        <p className="mt-0.5 text-xs text-ink-3">{t('Chat.roleEditor.colorNote')}</p>
        <div className="mt-3 flex flex-wrap items-start gap-3">
          <button
            type="button"
            aria-pressed={values.color === null}
            onClick={() => onChange({ ...values, color: null })}
            className={`${swatch} size-14 bg-[#99aab5]`}
            title={t('Chat.roleEditor.defaultColor')}
            aria-label={t('Chat.roleEditor.defaultColor')}
            data-testid="role-colour-default"
          >
            {values.color === null && <Check className="size-5 text-white" aria-hidden />}
          </button>
          <label className={`${swatch} size-14 cursor-pointer border-2 border-dashed border-line dark:border-white/20`} style={{ background: custom ?? undefined }} title={t('Chat.roleEditor.customColor')}>
            <span className="sr-only">{t('Chat.roleEditor.customColor')}</span>
            <input type="color" className="absolute inset-0 cursor-pointer opacity-0" value={values.color ?? '#99aab5'} onChange={(event) => onChange({ ...values, color: event.target.value })} data-testid="role-colour-custom" />
            {custom && <Check className="size-5 text-white" aria-hidden />}
          </label>
          <div className="grid grid-cols-7 gap-2">
            {ROLE_COLOUR_PRESETS.map((colour) => {
              const chosen = values.color?.toLowerCase() === colour;
              return (
                <button
                  key={colour}
                  type="button"
                  aria-pressed={chosen}
                  aria-label={colour}
                  title={colour}
                  onClick={() => onChange({ ...values, color: colour })}
                  className={`${swatch} size-6 rounded-md`}
                  style={{ background: colour }}
                  data-testid="role-colour-preset"
                  data-colour={colour}
                >
                  {chosen && <Check className="size-3.5 text-white" aria-hidden />}
                </button>
              );
            })}
          </div>
        </div>
      </fieldset>
    </div>
  );
}

function PermissionsTab({ values, onChange }: { values: RoleFormValues; onChange(values: RoleFormValues): void }) {
  const { t } = useTranslation();
  const [search, setSearch] = useState('');
  const keys = matchingPermissions(search, (key) => t(key));
  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-center gap-3">
        <div className="flex-1">
          <SearchBox value={search} onChange={setSearch} label={t('Chat.roleEditor.searchPermissions')} testId="permission-search" />
        </div>
        <button
          type="button"
          className="text-sm font-medium text-primary hover:underline"
          onClick={() => onChange({ ...values, permissions: Object.fromEntries(Object.keys(values.permissions).map((key) => [key, false])) as RoleFormValues['permissions'] })}
          data-testid="permissions-clear"
        >
          {t('Chat.roleEditor.clear')}
        </button>
      </div>
      {keys.length === 0 && <p className="py-4 text-sm text-ink-3">{t('Chat.roleEditor.noPermissions')}</p>}
      <ul className="divide-y divide-line dark:divide-white/10">
        {keys.map((key) => (
          <li key={key} className="flex items-start justify-between gap-4 py-3">
            <div>
              <p id={`perm-${key}`} className="text-sm font-medium">
                {t(`Chat.chatPermissions.${key}`)}
              </p>
              <p id={`perm-${key}-description`} className="mt-0.5 text-xs text-ink-3">
                {t(`Chat.chatPermissions.${key}_description`)}
              </p>
            </div>
            <button
              type="button"
              role="switch"
              aria-checked={values.permissions[key]}
              aria-labelledby={`perm-${key}`}
              aria-describedby={`perm-${key}-description`}
              onClick={() => onChange({ ...values, permissions: { ...values.permissions, [key]: !values.permissions[key] } })}
              data-testid={`permission-${key}`}
              className={`relative inline-flex h-6 w-11 shrink-0 items-center rounded-full transition-colors focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary ${values.permissions[key] ? 'bg-primary' : 'bg-ink-3/40'}`}
            >
              <span className={`inline-block size-5 rounded-full bg-white shadow transition-transform ${values.permissions[key] ? 'translate-x-[22px] rtl:-translate-x-[22px]' : 'translate-x-0.5 rtl:-translate-x-0.5'}`} />
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}

function MembersTab({ values, onChange }: { values: RoleFormValues; onChange(values: RoleFormValues): void }) {
  const { t } = useTranslation();
  const [search, setSearch] = useState('');
  const [adding, setAdding] = useState(false);
  const shown = values.members.filter((member) => matchesName(member.name, search));
  if (adding)
    return (
      <AddRoleMembers
        current={values.members}
        onCancel={() => setAdding(false)}
        onAdd={(added) => {
          onChange({ ...values, members: [...values.members, ...added] });
          setAdding(false);
        }}
      />
    );
  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-center gap-3">
        <div className="flex-1">
          <SearchBox value={search} onChange={setSearch} label={t('Chat.roleEditor.searchMembers')} testId="role-members-search" />
        </div>
        <Button type="button" variant="secondary" className="!h-10" onClick={() => setAdding(true)} data-testid="role-add-members">
          <Plus className="size-4" aria-hidden />
          {t('Chat.roleEditor.addMembers')}
        </Button>
      </div>
      {values.members.length === 0 && <p className="py-4 text-sm text-ink-3">{t('Chat.roleEditor.noMembers')}</p>}
      <ul className="flex flex-col">
        {shown.map((member) => (
          <li key={member.id} className="group flex items-center gap-3 rounded-lg px-2 py-2 hover:bg-surface-2 dark:hover:bg-white/5" data-testid="role-member">
            <span className="inline-flex size-7 shrink-0 items-center justify-center rounded-full text-white" style={{ background: nameColor(member.name) }} aria-hidden>
              <User className="size-3.5" />
            </span>
            <span className="min-w-0 flex-1 truncate text-sm">{member.name}</span>
            <button
              type="button"
              aria-label={t('Chat.roleEditor.remove', { name: member.name })}
              onClick={() => onChange({ ...values, members: values.members.filter((entry) => entry.id !== member.id) })}
              className="inline-flex size-7 items-center justify-center rounded-md text-ink-3 hover:bg-white hover:text-destructive focus-visible:outline-2 focus-visible:outline-primary dark:hover:bg-white/10"
            >
              <X className="size-4" />
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}

/** The member directory without the role's current members. */
function AddRoleMembers({ current, onAdd, onCancel }: { current: RoleMember[]; onAdd(members: RoleMember[]): void; onCancel(): void }) {
  const { t } = useTranslation();
  const directory = useTeamLookupList();
  const [search, setSearch] = useState('');
  const [picked, setPicked] = useState<RoleMember[]>([]);
  const candidates = useMemo(() => {
    const taken = new Set(current.map((member) => member.id));
    return (directory.data ?? []).map((member) => ({ id: idText(member.id), name: member.name ?? '' })).filter((member) => !taken.has(member.id) && matchesName(member.name, search));
  }, [current, directory.data, search]);
  useEffect(() => setPicked((list) => list.filter((member) => !current.some((entry) => entry.id === member.id))), [current]);
  return (
    <div className="flex flex-col gap-3" data-testid="role-add-picker">
      <p className="text-sm font-medium">{t('Chat.roleEditor.addTitle')}</p>
      <SearchBox value={search} onChange={setSearch} label={t('Chat.roleEditor.searchMembers')} autoFocus />
      <div className="max-h-[40vh] overflow-y-auto">
        {directory.isPending && <div className="h-8 animate-pulse rounded bg-surface-2 dark:bg-white/10" />}
        {candidates.map((member) => (
          <CheckRow
            key={member.id}
            checked={picked.some((entry) => entry.id === member.id)}
            onToggle={() => setPicked((list) => (list.some((entry) => entry.id === member.id) ? list.filter((entry) => entry.id !== member.id) : [...list, member]))}
            testId="role-add-option"
          >
            <span className="truncate text-sm">{member.name}</span>
          </CheckRow>
        ))}
      </div>
      <div className="flex justify-end gap-2">
        <Button type="button" variant="secondary" onClick={onCancel}>
          {t('Chat.roleEditor.cancel')}
        </Button>
        <Button type="button" disabled={picked.length === 0} onClick={() => onAdd(picked)} data-testid="role-add-confirm">
          {t('Chat.roleEditor.add')}
        </Button>
      </div>
    </div>
  );
}
