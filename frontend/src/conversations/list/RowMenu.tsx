import * as ContextMenu from '@radix-ui/react-context-menu';
import { Link2, Pencil, Trash2, User } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { conversationLink, shareOrigin } from '../../foundation/config';
import { useModalStack } from '../../foundation/shell/modalStack';
import { canOpenModal } from '../../foundation/shell/ModalHost';
import { toast } from '../../foundation/shell/toast';
import { copyText } from '../../foundation/ui/clipboard';
import { useSession } from '../../session/session';
import { useWorkspace } from '../../session/workspaceStore';
import { GroupGlyph } from './ConversationIcon';
import { isGroupManager, isPublicGroup } from '../model/groupRules';
import { conversationTitle, type Conversation } from './fromModel';
import { menuContent, menuDanger, menuItem, menuLabel, menuSeparator } from './menuStyles';

export const groupEditModalId = (id: Conversation['id']) => `chat_group_edit_${id}`;
export const groupDeleteModalId = (id: Conversation['id']) => `chat_group_delete_${id}`;

/**
 * Right-click menu of a row: copy the link; for groups the member may manage, edit and delete.
 * The row itself holds no hooks: what the menu offers is worked out only while it is open, so a
 * change of the session (unread counters move with every message) does not redraw every row.
 */
export function RowMenu({ conversation, chatType, children }: { conversation: Conversation; chatType: 'chat' | 'groups' | 'cases'; children: ReactNode }) {
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>{children}</ContextMenu.Trigger>
      <ContextMenu.Portal>
        <ContextMenu.Content className={menuContent} data-testid="row-menu">
          <RowMenuItems conversation={conversation} chatType={chatType} />
        </ContextMenu.Content>
      </ContextMenu.Portal>
    </ContextMenu.Root>
  );
}

function RowMenuItems({ conversation, chatType }: { conversation: Conversation; chatType: 'chat' | 'groups' | 'cases' }) {
  const { t } = useTranslation();
  const workspace = useWorkspace();
  const { session, hasChatPermission } = useSession();
  const openModal = useModalStack((state) => state.open);
  const title = conversationTitle(conversation, t('Chat.notSet'));
  const manageable = isGroupManager(chatType, conversation.created_by?.id, session?.member_id, hasChatPermission);
  const canEdit = manageable && canOpenModal(groupEditModalId(conversation.id));
  const canDelete = manageable && canOpenModal(groupDeleteModalId(conversation.id));

  const copyLink = () => {
    const link = conversationLink(shareOrigin(), workspace?.domain ?? '', conversation.id, chatType);
    copyText(link).then(
      () => toast.success(t('global.Copied Successfully')),
      (error: unknown) => console.warn('Copying the chat link failed:', error),
    );
  };

  return (
    <>
      <ContextMenu.Label className={menuLabel}>
        {chatType === 'chat' ? <User className="size-3.5" aria-hidden /> : <GroupGlyph isPublic={isPublicGroup(conversation)} className="size-3.5" />}
        <span className="truncate">{title}</span>
      </ContextMenu.Label>
      <ContextMenu.Separator className={menuSeparator} />
      <ContextMenu.Item className={menuItem} onSelect={copyLink} data-testid="copy-chat-link">
        <Link2 className="size-4" aria-hidden />
        {t('Chat.Copy chat link')}
      </ContextMenu.Item>
      {canEdit && (
        <ContextMenu.Item className={menuItem} onSelect={() => openModal(groupEditModalId(conversation.id), { chat: conversation })}>
          <Pencil className="size-4" aria-hidden />
          {t('general.Edit')}
        </ContextMenu.Item>
      )}
      {canDelete && (
        <ContextMenu.Item className={`${menuItem} ${menuDanger}`} onSelect={() => openModal(groupDeleteModalId(conversation.id), { chat: conversation })}>
          <Trash2 className="size-4" aria-hidden />
          {t('general.Delete')}
        </ContextMenu.Item>
      )}
    </>
  );
}
