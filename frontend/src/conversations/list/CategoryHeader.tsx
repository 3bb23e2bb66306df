import { useDraggable } from '@dnd-kit/core';
import * as ContextMenu from '@radix-ui/react-context-menu';
import { ChevronDown, Pencil, Plus, Trash2 } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useModalStack } from '../../foundation/shell/modalStack';
import { canOpenModal } from '../../foundation/shell/ModalHost';
import { useSession } from '../../session/session';
import { DragHandle } from './DragHandle';
import { categoryDeleteModalId, categoryEditModalId } from './categoryModals';
import type { ChatLabel } from './fromModel';
import { menuContent, menuDanger, menuItem, menuLabel, menuSeparator } from './menuStyles';
import { CREATE_GROUP_MODAL } from './modalIds';
import { Tip } from './Tip';
import { useDir } from './useDir';

export const createGroupInCategoryId = (label: ChatLabel) =>
  `${CREATE_GROUP_MODAL}?${new URLSearchParams({ label_id: String(label.id), label_name: label.name ?? '' }).toString()}`;

/** One category: its name with a chevron that opens or closes it, "+" for a new group in it, a menu for editing. */
export function CategoryHeader({ label, open, canReorder, count, onToggle }: { label: ChatLabel; open: boolean; canReorder: boolean; count: number; onToggle(): void }) {
  const { t } = useTranslation();
  const dir = useDir();
  const { hasChatPermission } = useSession();
  const openModal = useModalStack((state) => state.open);
  const canManage = hasChatPermission('manage_labels');
  const { setNodeRef, attributes, listeners, isDragging } = useDraggable({ id: `drag-category:${label.id}`, disabled: !canReorder, data: { label } });

  const header = (
    <div ref={setNodeRef} className={`group/cat flex items-center gap-1 px-1 pt-3 pb-1 ${isDragging ? 'opacity-40' : ''}`} data-testid="category-header" data-id={String(label.id)}>
      {canReorder && (
        <DragHandle attributes={attributes} listeners={listeners} testId="category-drag-handle" className="flex h-6 w-4 shrink-0 rounded group-hover/cat:opacity-100" />
      )}
      <button
        type="button"
        onClick={onToggle}
        aria-expanded={open}
        className="flex min-w-0 flex-1 items-center gap-1 rounded-md px-1 py-0.5 text-start text-[11.5px] font-bold tracking-wide text-ink-3 uppercase outline-none hover:text-ink-2 focus-visible:ring-2 focus-visible:ring-primary dark:text-white/50 dark:hover:text-white/80"
      >
        <ChevronDown className={`size-3.5 shrink-0 transition-transform ${open ? '' : dir === 'rtl' ? 'rotate-90' : '-rotate-90'}`} aria-hidden />
        <span className="truncate" data-testid="category-name">
          {label.name}
        </span>
        {!open && count > 0 && <span className="ms-1 size-1.5 shrink-0 rounded-full bg-primary" aria-hidden />}
      </button>
      {hasChatPermission('manage_groups') && canOpenModal(createGroupInCategoryId(label)) && (
        <Tip label={t('Chat.groupForm.title')} side="top">
          <button
            type="button"
            aria-label={t('Chat.groupForm.title')}
            onClick={() => openModal(createGroupInCategoryId(label), { label })}
            className="flex size-6 shrink-0 items-center justify-center rounded-md text-ink-3 opacity-0 outline-none group-hover/cat:opacity-100 hover:bg-surface-2 hover:text-primary focus-visible:opacity-100 focus-visible:ring-2 focus-visible:ring-primary dark:text-white/50 dark:hover:bg-white/10"
          >
            <Plus className="size-4" aria-hidden />
          </button>
        </Tip>
      )}
    </div>
  );

  if (!canManage) return header;
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>{header}</ContextMenu.Trigger>
      <ContextMenu.Portal>
        <ContextMenu.Content className={menuContent}>
          <ContextMenu.Label className={menuLabel}>{label.name}</ContextMenu.Label>
          <ContextMenu.Separator className={menuSeparator} />
          <ContextMenu.Item className={menuItem} onSelect={() => openModal(categoryEditModalId(label.id), { label })}>
            <Pencil className="size-4" aria-hidden />
            {t('Chat.Edit Category')}
          </ContextMenu.Item>
          <ContextMenu.Item className={`${menuItem} ${menuDanger}`} onSelect={() => openModal(categoryDeleteModalId(label.id), { label })}>
            <Trash2 className="size-4" aria-hidden />
            {t('Chat.Delete Category')}
          </ContextMenu.Item>
        </ContextMenu.Content>
      </ContextMenu.Portal>
    </ContextMenu.Root>
  );
}
