import { CheckSquare, ClipboardList, DoorClosed, Link2, LogIn, LogOut, Pencil, Trash2, type LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { conversationLink, shareOrigin } from '../../foundation/config';
import { useModalStack } from '../../foundation/shell/modalStack';
import { toast } from '../../foundation/shell/toast';
import { copyText } from '../../foundation/ui/clipboard';
import { useSession } from '../../session/session';
import { useWorkspace } from '../../session/workspaceStore';
import { idText, type Conversation } from '../model/types';
import { threadChatType, threadMenuItems, type ThreadActor, type ThreadMenuItem, type ThreadMenuPlace } from './rules';
import { leaveThreadView, taskViewModalId, threadEditModalId, useThreadAction, type ThreadAction } from './threadWrites';

export interface MenuEntry {
  id: ThreadMenuItem;
  label: string;
  Icon: LucideIcon;
  danger?: boolean;
  disabled?: boolean;
  onSelect: () => void;
}

export function useThreadActor(): ThreadActor {
  const { session, hasChatPermission, hasPermission } = useSession();
  return { memberId: session?.member_id, hasChatPermission, mayCreateTasks: hasPermission('Task', 'can_create') === true };
}

/** The entries of a thread's menu in the list row or the open thread's header. */
export function useThreadMenu(thread: Conversation, place: ThreadMenuPlace): MenuEntry[] {
  const { t } = useTranslation();
  const actor = useThreadActor();
  const workspace = useWorkspace();
  const openModal = useModalStack((state) => state.open);
  const actions: Record<ThreadAction, ReturnType<typeof useThreadAction>> = {
    join: useThreadAction('join'),
    leave: useThreadAction('leave'),
    close: useThreadAction('close'),
    convert: useThreadAction('convert'),
    delete: useThreadAction('delete'),
  };
  const run = (action: ThreadAction, after?: () => void) => () => actions[action].mutate(thread, { onSuccess: after });

  const copyLink = () => {
    const link = conversationLink(shareOrigin(), workspace?.domain ?? '', idText(thread.id), threadChatType(thread));
    copyText(link).then(
      () => toast.success(t('Thread.copied')),
      (error: unknown) => console.warn('Copying the thread link failed:', error),
    );
  };

  const entry = (id: ThreadMenuItem): MenuEntry => {
    switch (id) {
      case 'leave':
        return { id, label: t('Thread.Leave thread'), Icon: LogOut, disabled: actions.leave.isPending, onSelect: run('leave', place === 'header' ? () => leaveThreadView(thread.id) : undefined) };
      case 'join':
        return { id, label: t('Thread.Join thread'), Icon: LogIn, disabled: actions.join.isPending, onSelect: run('join') };
      case 'close':
        return { id, label: t('Thread.Close thread'), Icon: DoorClosed, disabled: actions.close.isPending, onSelect: run('close') };
      case 'copyLink':
        return { id, label: t('Thread.Copy thread link'), Icon: Link2, onSelect: copyLink };
      case 'openTask':
        return { id, label: t('Thread.Open linked task'), Icon: ClipboardList, onSelect: () => openModal(taskViewModalId(idText(thread.task_id as string))) };
      case 'convert':
        return { id, label: t('Thread.Convert thread to task'), Icon: CheckSquare, disabled: actions.convert.isPending, onSelect: run('convert') };
      case 'edit':
        return { id, label: t('Thread.Edit thread'), Icon: Pencil, onSelect: () => openModal(threadEditModalId(thread.id), { thread }) };
      case 'delete':
        return {
          id,
          label: place === 'row' ? t('Thread.Delete') : t('Thread.Remove thread'),
          Icon: Trash2,
          danger: true,
          disabled: actions.delete.isPending,
          onSelect: run('delete', () => leaveThreadView(thread.id)),
        };
    }
  };
  return threadMenuItems(thread, actor, place).map(entry);
}
