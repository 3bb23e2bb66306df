// "Chat Settings": section PEOPLE, tab Role. The roles page, or the role editor with the
// roles list at its side.
import * as Dialog from '@radix-ui/react-dialog';
import { ArrowLeft, Plus, Shield } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../foundation/ui/Button';
import { DialogFrame } from '../../foundation/ui/DialogFrame';
import { useDeleteRole, useRoleList } from './queries';
import { RoleEditor, type EditorTab } from './RoleEditor';
import { asRows, RolesPage, type RoleRow } from './RolesPage';

type Editing = { roleId?: string; tab: EditorTab } | null;

export default function ChatSettingsDialog({ id }: { id: string }) {
  const { t } = useTranslation();
  const roles = useRoleList();
  const [editing, setEditing] = useState<Editing>(null);
  const [deleting, setDeleting] = useState<RoleRow | null>(null);
  const remove = useDeleteRole();

  return (
    <DialogFrame id={id} title={t('Chat.settings.title')} layout="inline" width="xxl" padded={false} testId="chat-settings">
      <div className="flex h-[min(78vh,680px)] min-h-0 border-t border-line dark:border-white/10">
        <nav className="w-48 shrink-0 border-e border-line bg-surface-2/60 p-4 dark:border-white/10 dark:bg-white/5" aria-label={t('Chat.settings.title')}>
          <p className="px-2 text-[11px] font-semibold tracking-wider text-ink-3">{t('Chat.settings.people')}</p>
          <button type="button" aria-current="page" className="mt-1 w-full rounded-lg bg-primary-soft px-2 py-1.5 text-start text-sm font-medium text-primary dark:bg-primary/25 dark:text-white" onClick={() => setEditing(null)}>
            {t('Chat.settings.roleTab')}
          </button>
        </nav>
        <main className="flex min-h-0 min-w-0 flex-1 p-6">
          {roles.isPending ? (
            <div className="w-full space-y-3" aria-busy>
              {Array.from({ length: 4 }, (_, index) => (
                <div key={index} className="h-10 animate-pulse rounded-xl bg-surface-2 dark:bg-white/10" />
              ))}
            </div>
          ) : roles.isError ? (
            <p className="text-sm text-destructive" role="alert">
              {t('Chat.roles.loadFailed')}
            </p>
          ) : editing ? (
            <div className="flex min-h-0 w-full gap-6">
              <RoleSideList roles={asRows(roles.data ?? [])} selected={editing.roleId} onPick={(roleId) => setEditing({ roleId, tab: 'display' })} onCreate={() => setEditing({ tab: 'display' })} onBack={() => setEditing(null)} />
              <div className="flex min-h-0 min-w-0 flex-1 flex-col">
                <RoleEditor roleId={editing.roleId} tab={editing.tab} onTab={(tab) => setEditing({ ...editing, tab })} onCreated={() => undefined} />
              </div>
            </div>
          ) : (
            <div className="flex min-h-0 w-full flex-col">
              <RolesPage roles={roles.data ?? []} onCreate={() => setEditing({ tab: 'display' })} onEdit={(roleId, tab) => setEditing({ roleId, tab: tab ?? 'display' })} onDelete={setDeleting} />
            </div>
          )}
        </main>
      </div>
      {deleting && (
        <Dialog.Root open onOpenChange={(open) => !open && setDeleting(null)}>
          <Dialog.Portal>
            <Dialog.Overlay className="fixed inset-0 z-[60] bg-black/40" />
            <Dialog.Content
              data-testid="role-delete-dialog"
              className="fixed start-1/2 top-1/2 z-[60] w-[min(92vw,420px)] -translate-y-1/2 rounded-2xl bg-white p-6 shadow-xl ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#26262c] dark:text-[#ececf3]"
            >
              <Dialog.Title className="text-lg font-bold">{t('Chat.roles.deleteTitle')}</Dialog.Title>
              <Dialog.Description className="mt-2 text-sm text-ink-2 dark:text-white/70">
                {t('Chat.roles.deleteConfirm', { roleName: deleting.name ?? '' })} {t('Chat.roles.cannotUndo')}
              </Dialog.Description>
              <div className="mt-6 flex justify-end gap-2">
                <Button type="button" variant="secondary" onClick={() => setDeleting(null)} autoFocus>
                  {t('Chat.roles.cancel')}
                </Button>
                <Button
                  type="button"
                  variant="danger"
                  loading={remove.isPending}
                  data-testid="role-delete-confirm"
                  onClick={() =>
                    remove.mutate(
                      { id: deleting.id },
                      {
                        onSuccess: () => {
                          if (editing?.roleId === deleting.id) setEditing(null);
                          setDeleting(null);
                        },
                      },
                    )
                  }
                >
                  {t('Chat.roles.delete')}
                </Button>
              </div>
            </Dialog.Content>
          </Dialog.Portal>
        </Dialog.Root>
      )}
    </DialogFrame>
  );
}

function RoleSideList({ roles, selected, onPick, onCreate, onBack }: { roles: RoleRow[]; selected?: string; onPick(id: string): void; onCreate(): void; onBack(): void }) {
  const { t } = useTranslation();
  return (
    <aside className="flex w-52 shrink-0 flex-col gap-2 border-e border-line pe-4 dark:border-white/10" data-testid="role-side-list">
      <button type="button" onClick={onBack} className="inline-flex items-center gap-1.5 self-start rounded-md text-sm font-medium text-ink-2 hover:text-ink focus-visible:outline-2 focus-visible:outline-primary" data-testid="roles-back">
        <ArrowLeft className="size-4 rtl:-scale-x-100" aria-hidden />
        {t('Chat.roles.back')}
      </button>
      <button type="button" onClick={onCreate} className="inline-flex items-center gap-1.5 self-start text-sm font-medium text-primary hover:underline">
        <Plus className="size-4" aria-hidden />
        {t('Chat.roles.create')}
      </button>
      <ul className="min-h-0 flex-1 overflow-y-auto">
        {roles.map((role) => (
          <li key={role.id}>
            <button
              type="button"
              aria-current={role.id === selected ? 'true' : undefined}
              onClick={() => onPick(role.id)}
              className="flex w-full items-center gap-2 rounded-lg px-2 py-1.5 text-start text-sm hover:bg-surface-2 aria-[current]:bg-surface-2 aria-[current]:font-semibold dark:hover:bg-white/5 dark:aria-[current]:bg-white/10"
            >
              <Shield className="size-3.5 shrink-0" style={{ color: role.color || undefined }} aria-hidden />
              <span className="truncate">{role.name}</span>
            </button>
          </li>
        ))}
      </ul>
    </aside>
  );
}
