// One conversation of the inbox: contact, preview, time and unread count; its right-click menu
// acts on this conversation alone.
import * as ContextMenu from '@radix-ui/react-context-menu';
import { Archive, ArchiveRestore, CheckCheck, Copy, Trash2 } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useCalendarPreference } from '../../foundation/preferences/calendar';
import { CountBadge } from '../list/CountBadge';
import { menuContent, menuDanger, menuItem } from '../list/menuStyles';
import { rowTime } from '../list/rowTime';
import { ContactAvatar } from './ContactAvatar';
import type { BulkAction } from './queries';
import { conversationName } from './rules';
import type { ChannelConversation } from './types';

interface Props {
  conversation: ChannelConversation;
  selected: boolean;
  selectMode: boolean;
  checked: boolean;
  onOpen(): void;
  onCheck(checked: boolean): void;
  onAction(action: BulkAction): void;
  onCopy(): void;
}

export function InboxRow({ conversation, selected, selectMode, checked, onOpen, onCheck, onAction, onCopy }: Props) {
  const { t, i18n } = useTranslation();
  const showHijri = useCalendarPreference((state) => state.showHijri);
  const name = conversationName(conversation);
  const unread = Number(conversation.unread_count) || 0;
  const time = rowTime(conversation.last_message_at, i18n.language, showHijri);
  const archived = !!conversation.archived_at;
  const row = (
    <div
      role="button"
      tabIndex={0}
      data-row
      data-testid="channel-row"
      data-id={conversation.id}
      data-selected={selected || undefined}
      aria-current={selected ? 'true' : undefined}
      onClick={() => (selectMode ? onCheck(!checked) : onOpen())}
      onKeyDown={(event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          if (selectMode) onCheck(!checked);
          else onOpen();
        }
      }}
      className={`flex cursor-pointer items-center gap-2.5 rounded-xl px-2.5 py-2 outline-none transition-colors focus-visible:ring-2 focus-visible:ring-primary ${
        selected ? 'bg-primary-soft dark:bg-white/10' : 'hover:bg-surface-2 dark:hover:bg-white/5'
      }`}
    >
      {selectMode && (
        <input
          type="checkbox"
          checked={checked}
          onChange={(event) => onCheck(event.target.checked)}
          onClick={(event) => event.stopPropagation()}
          aria-label={name}
          data-testid="channel-row-check"
          className="size-4 shrink-0 accent-primary"
        />
      )}
      <ContactAvatar name={name} url={conversation.contact_avatar_url} kind={conversation.channel_kind} />
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2">
          <span className={`min-w-0 flex-1 truncate text-sm ${unread > 0 ? 'font-bold' : 'font-semibold'}`} data-testid="channel-row-name">
            <bdi>{name}</bdi>
          </span>
          <time className="shrink-0 text-[11px] text-ink-3 dark:text-white/50" title={time.full}>
            {time.text}
          </time>
        </div>
        <div className="flex items-center gap-2">
          <span className="min-w-0 flex-1 truncate text-xs text-ink-2 dark:text-white/60" data-testid="channel-row-preview">
            <bdi>{conversation.last_message_preview ?? ''}</bdi>
          </span>
          <CountBadge count={unread} label={t('Chat.unreadCount', { count: unread })} />
        </div>
      </div>
    </div>
  );
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>{row}</ContextMenu.Trigger>
      <ContextMenu.Portal>
        <ContextMenu.Content className={menuContent} data-testid="channel-row-menu">
          <ContextMenu.Item className={menuItem} onSelect={() => onAction(archived ? 'unarchive' : 'archive')} data-testid="row-archive">
            {archived ? <ArchiveRestore className="size-4" aria-hidden /> : <Archive className="size-4" aria-hidden />}
            {t(archived ? 'Channels.unarchive' : 'Channels.archive')}
          </ContextMenu.Item>
          <ContextMenu.Item className={menuItem} disabled={unread === 0} onSelect={() => onAction('mark_read')} data-testid="row-mark-read">
            <CheckCheck className="size-4" aria-hidden />
            {t('Channels.markRead')}
          </ContextMenu.Item>
          <ContextMenu.Item className={menuItem} onSelect={onCopy}>
            <Copy className="size-4" aria-hidden />
            {t('Channels.copyLast')}
          </ContextMenu.Item>
          <ContextMenu.Item className={`${menuItem} ${menuDanger}`} onSelect={() => onAction('delete')} data-testid="row-delete">
            <Trash2 className="size-4" aria-hidden />
            {t('Channels.delete')}
          </ContextMenu.Item>
        </ContextMenu.Content>
      </ContextMenu.Portal>
    </ContextMenu.Root>
  );
}
