// The roles page: search, create, and the roles in their order, reordered by dragging on a
// local copy that is saved (or reset) as a whole.
import { closestCenter, DndContext, KeyboardSensor, PointerSensor, useSensor, useSensors, type Announcements, type DragEndEvent } from '@dnd-kit/core';
import { SortableContext, sortableKeyboardCoordinates, useSortable, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import * as Menu from '@radix-ui/react-dropdown-menu';
import { GripVertical, MoreHorizontal, Shield, Trash2, Users } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../foundation/ui/Button';
import { idText } from '../model';
import { menuContent, menuDanger, menuItem } from '../list/menuStyles';
import { SearchBox } from './formControls';
import { matchesName } from './groupForm';
import { useReorderRoles, type RoleRecord } from './queries';
import { dropTarget, moveRole, orderChanged, reorderPayload, sortByOrder } from './roleOrder';
import { UnsavedBar } from './UnsavedBar';

export interface RoleRow extends RoleRecord {
  id: string;
  order: number;
}

export const asRows = (roles: readonly RoleRecord[]): RoleRow[] => sortByOrder(roles.map((role) => ({ ...role, id: idText(role.id), order: role.order ?? 0 })));

interface Props {
  roles: readonly RoleRecord[];
  onCreate(): void;
  onEdit(id: string, tab?: 'display' | 'members'): void;
  onDelete(role: RoleRow): void;
}

// Kept once: new option objects would make dnd-kit rebuild its sensors, and redraw every row, on each render.
const POINTER_OPTIONS = { activationConstraint: { distance: 5 } };
const KEYBOARD_OPTIONS = { coordinateGetter: sortableKeyboardCoordinates };

export function RolesPage({ roles, onCreate, onEdit, onDelete }: Props) {
  const { t } = useTranslation();
  const server = useMemo(() => asRows(roles), [roles]);
  // Until saved, refreshed server data does not overwrite the local order.
  const [local, setLocal] = useState<RoleRow[] | null>(null);
  const [search, setSearch] = useState('');
  const reorder = useReorderRoles();
  const shown = local ?? server;
  const dirty = local !== null && orderChanged(local, server);
  const visible = shown.filter((role) => matchesName(role.name, search));
  const sensors = useSensors(useSensor(PointerSensor, POINTER_OPTIONS), useSensor(KeyboardSensor, KEYBOARD_OPTIONS));
  const nameOf = (id: unknown) => shown.find((role) => role.id === String(id))?.name ?? '';
  const positionOf = (id: unknown) => shown.findIndex((role) => role.id === String(id)) + 1;
  // dnd-kit's own announcements are English and name items by their ids.
  const announcements: Announcements = {
    onDragStart: ({ active }) => t('Chat.roles.announce.start', { name: nameOf(active.id) }),
    onDragOver: ({ active, over }) => (over ? t('Chat.roles.announce.over', { name: nameOf(active.id), position: positionOf(over.id), total: shown.length }) : undefined),
    onDragEnd: ({ active, over }) => (over ? t('Chat.roles.announce.end', { name: nameOf(active.id), position: positionOf(over.id), total: shown.length }) : t('Chat.roles.announce.cancel', { name: nameOf(active.id) })),
    onDragCancel: ({ active }) => t('Chat.roles.announce.cancel', { name: nameOf(active.id) }),
  };

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (!over) return;
    const target = dropTarget(shown, String(active.id), String(over.id));
    if (target === undefined) return;
    const moved = moveRole(shown, String(active.id), target);
    if (moved === shown) return;
    setLocal(orderChanged(moved, server) ? [...moved] : null);
  };

  const save = () => {
    if (!local) return;
    reorder.mutate(reorderPayload(local), { onSuccess: () => setLocal(null) });
  };

  return (
    <div className="flex min-h-0 flex-1 flex-col" data-testid="roles-page">
      <div className="flex flex-col gap-1">
        <h3 className="text-lg font-bold">{t('Chat.roles.title')}</h3>
        <p className="text-sm text-ink-3">{t('Chat.roles.intro')}</p>
      </div>
      <div className="mt-4 flex items-center gap-2">
        <div className="flex-1">
          <SearchBox value={search} onChange={setSearch} label={t('Chat.roles.search')} testId="roles-search" />
        </div>
        <Button type="button" onClick={onCreate} className="h-10" data-testid="role-create">
          {t('Chat.roles.create')}
        </Button>
      </div>
      <h4 className="mt-5 text-xs font-semibold tracking-wide text-ink-3" data-testid="roles-heading">
        {t('Chat.roles.heading', { num: shown.length })}
      </h4>
      <p className="mt-1 text-xs text-ink-3">{t('Chat.roles.hint')}</p>
      <div className="mt-2 min-h-0 flex-1 overflow-y-auto pb-2" data-testid="roles-list">
        {visible.length === 0 && <p className="py-6 text-center text-sm text-ink-3">{search ? t('Chat.groupForm.nothingFound') : t('Chat.roles.empty')}</p>}
        <DndContext
          sensors={sensors}
          collisionDetection={closestCenter}
          onDragEnd={onDragEnd}
          accessibility={{ screenReaderInstructions: { draggable: t('Chat.roles.announce.instructions') }, announcements }}
        >
          <SortableContext items={visible.map((role) => role.id)} strategy={verticalListSortingStrategy}>
            <ul className="flex flex-col gap-1">
              {visible.map((role) => (
                <SortableRole key={role.id} role={role} sortable={search.trim() === ''} onEdit={onEdit} onDelete={onDelete} />
              ))}
            </ul>
          </SortableContext>
        </DndContext>
      </div>
      {dirty && <UnsavedBar onReset={() => setLocal(null)} onSave={save} pending={reorder.isPending} />}
    </div>
  );
}

function SortableRole({ role, sortable, onEdit, onDelete }: { role: RoleRow; sortable: boolean; onEdit: Props['onEdit']; onDelete(role: RoleRow): void }) {
  const { t } = useTranslation();
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({ id: role.id, disabled: !sortable });
  const count = role.members_count ?? role.members?.length ?? 0;
  return (
    <li
      ref={setNodeRef}
      style={{ transform: CSS.Transform.toString(transform), transition }}
      className={`group flex items-center gap-2 rounded-xl border border-transparent px-2 py-2 hover:border-line hover:bg-surface-2 dark:hover:border-white/10 dark:hover:bg-white/5 ${isDragging ? 'relative z-10 bg-white shadow-lg dark:bg-[#2e2e35]' : ''}`}
      data-testid="role-row"
      data-role-id={role.id}
    >
      <button
        type="button"
        {...attributes}
        {...listeners}
        disabled={!sortable}
        aria-label={t('Chat.roles.drag', { name: role.name ?? '' })}
        className="inline-flex size-7 cursor-grab items-center justify-center rounded-md text-ink-3 outline-none hover:bg-white focus-visible:ring-2 focus-visible:ring-primary active:cursor-grabbing disabled:cursor-default disabled:opacity-30 dark:hover:bg-white/10"
        data-testid="role-drag"
      >
        <GripVertical className="size-4" aria-hidden />
      </button>
      <Shield className="size-4 shrink-0" style={{ color: role.color || undefined }} aria-hidden />
      <span className="min-w-0 flex-1 truncate text-sm font-medium" style={{ color: role.color || undefined }} data-testid="role-name">
        {role.name}
      </span>
      <button
        type="button"
        title={t('Chat.roles.viewMembers')}
        aria-label={`${t('Chat.roles.viewMembers')}: ${t('Chat.roles.membersCount', { count })}`}
        onClick={() => onEdit(role.id, 'members')}
        className="inline-flex items-center gap-1 rounded-md px-2 py-1 text-xs text-ink-3 hover:bg-white hover:text-ink focus-visible:outline-2 focus-visible:outline-primary dark:hover:bg-white/10"
      >
        <Users className="size-3.5" aria-hidden />
        {count}
      </button>
      <Button type="button" variant="secondary" className="!h-8 !px-3 !text-xs" onClick={() => onEdit(role.id)} data-testid="role-edit">
        {t('Chat.roles.edit')}
      </Button>
      <Menu.Root>
        <Menu.Trigger className="inline-flex size-8 items-center justify-center rounded-lg text-ink-3 hover:bg-white hover:text-ink focus-visible:outline-2 focus-visible:outline-primary dark:hover:bg-white/10" aria-label={t('Chat.roles.more')} data-testid="role-more">
          <MoreHorizontal className="size-4" />
        </Menu.Trigger>
        <Menu.Portal>
          <Menu.Content align="end" sideOffset={4} className={`${menuContent} z-[60]`}>
            <Menu.Item className={`${menuItem} ${menuDanger}`} onSelect={() => onDelete(role)} data-testid="role-delete">
              <Trash2 className="size-4" aria-hidden />
              {t('Chat.roles.delete')}
            </Menu.Item>
          </Menu.Content>
        </Menu.Portal>
      </Menu.Root>
    </li>
  );
}
