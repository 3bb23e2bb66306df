import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { ChevronDown, FolderPlus, Settings2, SquarePlus } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useModalStack } from '../../foundation/shell/modalStack';
import { canOpenModal } from '../../foundation/shell/ModalHost';
import { useSession } from '../../session/session';
import { menuContent, menuItem } from './menuStyles';
import { CHAT_SETTINGS_MODAL, CREATE_CATEGORY_MODAL, CREATE_GROUP_MODAL } from './modalIds';
import type { ListSection } from './fromModel';

const titleClass = 'truncate text-[17px] font-bold text-ink dark:text-white';

/** The list's title; in the groups section it becomes a menu for members who may manage groups, roles or categories. */
export function ListHeader({ section, title }: { section: ListSection; title: string }) {
  const { t } = useTranslation();
  const { hasChatPermission } = useSession();
  const openModal = useModalStack((state) => state.open);
  const entries = [
    { show: hasChatPermission('manage_roles'), key: 'Chat.Chat Settings', icon: Settings2, modal: CHAT_SETTINGS_MODAL },
    { show: hasChatPermission('manage_groups'), key: 'Chat.groupForm.title', icon: SquarePlus, modal: CREATE_GROUP_MODAL },
    { show: hasChatPermission('manage_labels'), key: 'Chat.Create Category', icon: FolderPlus, modal: CREATE_CATEGORY_MODAL },
  ].filter((entry) => entry.show && canOpenModal(entry.modal));

  return (
    <div className="flex h-14 shrink-0 items-center gap-2 border-b border-line px-4 dark:border-white/10">
      {section === 'groups' && entries.length > 0 ? (
        <DropdownMenu.Root>
          <DropdownMenu.Trigger
            data-testid="list-title-menu"
            className="flex min-w-0 items-center gap-1 rounded-lg px-1 py-0.5 outline-none hover:bg-surface-2 focus-visible:ring-2 focus-visible:ring-primary dark:hover:bg-white/5"
          >
            <h2 className={titleClass} data-testid="list-title">
              {title}
            </h2>
            <ChevronDown className="size-4 shrink-0 text-ink-3" aria-hidden />
          </DropdownMenu.Trigger>
          <DropdownMenu.Portal>
            <DropdownMenu.Content align="start" sideOffset={6} className={menuContent}>
              {entries.map(({ key, icon: Icon, modal }) => (
                <DropdownMenu.Item key={key} className={menuItem} onSelect={() => openModal(modal)}>
                  <Icon className="size-4" aria-hidden />
                  {t(key)}
                </DropdownMenu.Item>
              ))}
            </DropdownMenu.Content>
          </DropdownMenu.Portal>
        </DropdownMenu.Root>
      ) : (
        <h2 className={`${titleClass} px-1`} data-testid="list-title">
          {title}
        </h2>
      )}
    </div>
  );
}
