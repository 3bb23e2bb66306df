import { useTranslation } from 'react-i18next';
import { useIsMutating } from '@tanstack/react-query';
import * as Menu from '@radix-ui/react-dropdown-menu';
import { Link2, MoreVertical, PanelRightClose, PanelRightOpen, Pencil, Trash2, User, Users } from 'lucide-react';
import { conversationLink, shareOrigin } from '../../foundation/config';
import { useModalStack } from '../../foundation/shell/modalStack';
import { canOpenModal } from '../../foundation/shell/ModalHost';
import { toast } from '../../foundation/shell/toast';
import { Spinner } from '../../foundation/ui/Spinner';
import { useSession } from '../../session/session';
import { useWorkspace } from '../../session/workspaceStore';
import { GroupGlyph } from '../list/ConversationIcon';
import { menuContent, menuDanger, menuItem } from '../list/menuStyles';
import { groupDeleteModalId, groupEditModalId } from '../list/RowMenu';
import { isGroupManager, isPublicGroup } from '../model/groupRules';
import { chatKeys, isConversationOnline, type Conversation, type ConversationChatType } from '../model';
import { nameColor } from '../../foundation/ui/nameColor';
import { otherParticipantId } from './participants';
import { caseViewId, memberCardId } from '../records/ids';
import { ThreadsButtonSlot } from '../threads';

interface Props {
  conversation: Conversation;
  chatType: ConversationChatType;
  detailsOpen: boolean;
  onToggleDetails: () => void;
}

const ICON_BUTTON =
  'inline-flex size-9 items-center justify-center rounded-lg text-ink-2 transition hover:bg-surface-2 hover:text-ink focus-visible:outline-2 focus-visible:outline-primary aria-pressed:bg-primary-soft aria-pressed:text-primary dark:text-white/70 dark:hover:bg-white/10 dark:hover:text-white dark:aria-pressed:bg-primary/25 dark:aria-pressed:text-white';

export function PaneHeader({ conversation, chatType, detailsOpen, onToggleDetails }: Props) {
  const { t } = useTranslation();
  const { session, isLegal, hasChatPermission } = useSession();
  const workspace = useWorkspace();
  const openModal = useModalStack((state) => state.open);
  const memberId = session?.member_id;
  const updating = useIsMutating({ mutationKey: chatKeys.catchUp(conversation.id) }) > 0;
  const title = conversation.name || t('Chat.pane.notSet');
  const isPrivate = chatType === 'chat';
  const isCase = chatType === 'cases' || chatType === 'cases-threads';
  const online = isPrivate && isConversationOnline(conversation, memberId);
  const otherId = isPrivate ? otherParticipantId(conversation, memberId) : undefined;
  const memberCount = conversation.participants?.length ?? 0;
  // The row menu's rule, so both menus offer the same.
  const manager = isGroupManager(chatType, conversation.created_by?.id, memberId, hasChatPermission);
  const canEdit = manager && canOpenModal(groupEditModalId(conversation.id));
  const canDelete = manager && canOpenModal(groupDeleteModalId(conversation.id));
  const isPublic = isPublicGroup(conversation);

  const subtitle = isPrivate
    ? online
      ? t('Chat.pane.online')
      : t('Chat.pane.offline')
    : isCase
      ? isLegal
        ? t('Chat.pane.caseChat')
        : t('Chat.pane.projectChat')
      : `${isPublic ? t('Chat.pane.publicGroup') : t('Chat.pane.privateGroup')}${memberCount ? ` · ${t('Chat.pane.membersCount', { count: memberCount })}` : ''}`;

  // The member card of the other member, or the case of a case conversation; only where that dialog exists.
  const titleModal = isPrivate && otherId ? memberCardId(otherId) : isCase && conversation.case_id ? caseViewId(conversation.case_id) : undefined;
  const titleClickable = titleModal !== undefined && canOpenModal(titleModal);
  const openTitle = () => {
    if (titleModal) openModal(titleModal);
  };

  const copyLink = async () => {
    const link = conversationLink(shareOrigin(), workspace?.domain ?? '', String(conversation.id), chatType);
    try {
      await navigator.clipboard.writeText(link);
      toast.success(t('Chat.pane.copied'));
    } catch (error) {
      console.warn('Copying the chat link failed', error);
    }
  };

  const TitleTag = titleClickable ? 'button' : 'div';
  return (
    <header className="flex h-16 shrink-0 items-center gap-3 border-b border-line bg-white px-4 dark:border-white/10 dark:bg-[#1f1f24]" data-testid="pane-header">
      <TitleTag
        {...(titleClickable ? { type: 'button' as const, onClick: openTitle, 'data-testid': 'pane-title-button' } : {})}
        className="flex min-w-0 items-center gap-3 rounded-lg text-start focus-visible:outline-2 focus-visible:outline-primary enabled:hover:opacity-90"
      >
        {isPrivate ? (
          <span className="relative inline-flex size-10 shrink-0 items-center justify-center rounded-full text-white" style={{ background: nameColor(title) }}>
            <User className="size-5" aria-hidden />
            <span
              className={`absolute -end-0.5 -bottom-0.5 size-3.5 rounded-full border-2 border-white dark:border-[#1f1f24] ${online ? 'bg-emerald-500' : 'bg-white ring-1 ring-inset ring-ink-3/60 dark:bg-[#1f1f24]'}`}
              data-testid="presence-dot"
              data-online={online}
            />
          </span>
        ) : (
          <span className="inline-flex size-10 shrink-0 items-center justify-center rounded-xl bg-primary-soft text-primary dark:bg-primary/20 dark:text-white">
            <GroupGlyph isPublic={isPublic} className="size-5" />
          </span>
        )}
        <span className="flex min-w-0 flex-col">
          <span className="truncate text-[15px] leading-6 font-bold text-ink dark:text-white" data-testid="pane-title">
            {title}
          </span>
          <span className={`truncate text-xs ${online ? 'text-emerald-700 dark:text-emerald-400' : 'text-ink-3 dark:text-white/50'}`}>{subtitle}</span>
        </span>
      </TitleTag>
      <div className="ms-auto flex items-center gap-1">
        {updating && (
          <span className="me-1 inline-flex items-center gap-1.5 text-xs text-ink-3" role="status" data-testid="pane-updating">
            <Spinner className="size-3.5 text-primary" />
            {t('Chat.pane.updating')}
          </span>
        )}
        {!isPrivate && (
          <button type="button" className={ICON_BUTTON} aria-pressed={detailsOpen} onClick={onToggleDetails} title={t('Chat.pane.members')} aria-label={t('Chat.pane.members')} data-testid="members-toggle">
            <Users className="size-[18px]" />
          </button>
        )}
        {!isPrivate && <ThreadsButtonSlot parentId={String(conversation.id)} />}
        {isPrivate && (
          <button
            type="button"
            className={ICON_BUTTON}
            aria-pressed={detailsOpen}
            onClick={onToggleDetails}
            title={detailsOpen ? t('Chat.pane.closeDetails') : t('Chat.pane.details')}
            aria-label={detailsOpen ? t('Chat.pane.closeDetails') : t('Chat.pane.details')}
            data-testid="details-toggle"
          >
            {detailsOpen ? <PanelRightClose className="size-[18px] rtl:-scale-x-100" /> : <PanelRightOpen className="size-[18px] rtl:-scale-x-100" />}
          </button>
        )}
        <Menu.Root>
          <Menu.Trigger className={ICON_BUTTON} aria-label={t('Chat.pane.moreActions')} data-testid="pane-menu">
            <MoreVertical className="size-[18px]" />
          </Menu.Trigger>
          <Menu.Portal>
            <Menu.Content align="end" sideOffset={6} className={menuContent}>
              <Menu.Item className={menuItem} onSelect={() => void copyLink()}>
                <Link2 className="size-4" />
                {t('Chat.Copy chat link')}
              </Menu.Item>
              {canEdit && (
                <Menu.Item className={menuItem} onSelect={() => openModal(groupEditModalId(conversation.id), { chat: conversation })}>
                  <Pencil className="size-4" />
                  {t('Chat.pane.edit')}
                </Menu.Item>
              )}
              {canDelete && (
                <Menu.Item className={`${menuItem} ${menuDanger}`} onSelect={() => openModal(groupDeleteModalId(conversation.id), { chat: conversation })} data-testid="pane-menu-delete">
                  <Trash2 className="size-4" />
                  {t('general.Delete')}
                </Menu.Item>
              )}
            </Menu.Content>
          </Menu.Portal>
        </Menu.Root>
      </div>
    </header>
  );
}
