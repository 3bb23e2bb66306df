import * as Menu from '@radix-ui/react-dropdown-menu';
import { useIsMutating } from '@tanstack/react-query';
import { ClipboardList, MessagesSquare, MoreVertical, Users, X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useModalStack } from '../../foundation/shell/modalStack';
import { canOpenModal } from '../../foundation/shell/ModalHost';
import { Spinner } from '../../foundation/ui/Spinner';
import { GroupGlyph } from '../list/ConversationIcon';
import { menuContent, menuDanger, menuItem } from '../list/menuStyles';
import { isPublicGroup } from '../model/groupRules';
import { chatKeys } from '../model/keys';
import { idText, type Conversation } from '../model/types';
import { caseViewId } from '../records/ids';
import { threadCallButton } from './callSlot';
import { hasTask } from './rules';
import { taskViewModalId } from './threadWrites';
import { useThreadMenu } from './useThreadMenu';

import { ThreadsButton } from './BrowseThreadsPanel';
import { HEADER_BUTTON } from './styles';

interface Props {
  thread: Conversation;
  membersOpen: boolean;
  onToggleMembers: () => void;
  onClose: () => void;
}

export function ThreadHeader({ thread, membersOpen, onToggleMembers, onClose }: Props) {
  const { t } = useTranslation();
  const openModal = useModalStack((state) => state.open);
  const updating = useIsMutating({ mutationKey: chatKeys.catchUp(thread.id, true) }) > 0;
  const entries = useThreadMenu(thread, 'header');
  const task = hasTask(thread);
  const taskModal = task ? taskViewModalId(idText(thread.task_id as string)) : undefined;
  const caseModal = !task && idText(thread.case_id as string) !== '' ? caseViewId(idText(thread.case_id as string)) : undefined;
  const titleModal = [taskModal, caseModal].find((id) => id !== undefined && canOpenModal(id));
  const CallButton = threadCallButton();

  const TitleTag = titleModal ? 'button' : 'span';
  return (
    <header className="flex h-16 shrink-0 items-center gap-3 border-b border-line bg-white px-4 dark:border-white/10 dark:bg-[#1f1f24]" data-testid="thread-header">
      <div className="flex min-w-0 items-center gap-2 text-[15px]">
        <span className="inline-flex min-w-0 items-center gap-1.5 text-ink-3 dark:text-white/60" data-testid="thread-parent">
          <GroupGlyph isPublic={isPublicGroup(thread)} className="size-4 shrink-0" />
          <span dir="auto" className="truncate">
            {(thread.chat_name as string | undefined) ?? ''}
          </span>
        </span>
        <span aria-hidden className="text-ink-3/60">
          /
        </span>
        <TitleTag
          {...(titleModal ? { type: 'button' as const, onClick: () => openModal(titleModal), 'data-testid': 'thread-title-button', title: task ? t('Thread.openTask') : t('Thread.openCase') } : {})}
          className="inline-flex min-w-0 items-center gap-1.5 rounded font-bold text-ink focus-visible:outline-2 focus-visible:outline-primary enabled:hover:text-primary dark:text-white"
        >
          <MessagesSquare className="size-4 shrink-0 text-primary" aria-hidden />
          <span dir="auto" className="truncate" data-testid="thread-name">
            {thread.name}
          </span>
        </TitleTag>
      </div>
      <div className="ms-auto flex items-center gap-1">
        {updating && (
          <span className="me-1 inline-flex items-center gap-1.5 text-xs text-ink-3" role="status" data-testid="thread-updating">
            <Spinner className="size-3.5 text-primary" />
            {t('Thread.updating')}
          </span>
        )}
        {/* The calls feature's button for this task and parent goes here. */}
        {task && CallButton && <CallButton thread={thread} />}
        {taskModal && canOpenModal(taskModal) && (
          <button type="button" className={HEADER_BUTTON} onClick={() => openModal(taskModal)} title={t('Thread.openTask')} aria-label={t('Thread.openTask')} data-testid="thread-task-button">
            <ClipboardList className="size-[18px]" />
          </button>
        )}
        <button type="button" className={HEADER_BUTTON} aria-pressed={membersOpen} onClick={onToggleMembers} title={t('Thread.participants')} aria-label={t('Thread.participants')} data-testid="members-toggle">
          <Users className="size-[18px]" />
        </button>
        <ThreadsButton parentId={idText(thread.chat_id)} />
        <Menu.Root>
          <Menu.Trigger className={HEADER_BUTTON} aria-label={t('Thread.moreActions')} data-testid="thread-header-menu">
            <MoreVertical className="size-[18px]" />
          </Menu.Trigger>
          <Menu.Portal>
            <Menu.Content align="end" sideOffset={6} className={menuContent}>
              {entries.map((entry) => (
                <Menu.Item key={entry.id} className={`${menuItem} ${entry.danger ? menuDanger : ''}`} disabled={entry.disabled} onSelect={entry.onSelect} data-testid={`thread-menu-${entry.id}`}>
                  <entry.Icon className="size-4" aria-hidden />
                  {entry.label}
                </Menu.Item>
              ))}
            </Menu.Content>
          </Menu.Portal>
        </Menu.Root>
        <button type="button" className={HEADER_BUTTON} onClick={onClose} title={t('Thread.back')} aria-label={t('Thread.back')} data-testid="thread-close">
          <X className="size-[18px]" />
        </button>
      </div>
    </header>
  );
}
