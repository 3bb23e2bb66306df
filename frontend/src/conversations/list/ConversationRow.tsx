import { forwardRef, memo, type ComponentPropsWithoutRef } from 'react';
import { useTranslation } from 'react-i18next';
import { conversationTitle, isConversationOnline, type Conversation, type Id } from './fromModel';
import { CountBadge } from './CountBadge';
import { GroupAvatar, PersonAvatar } from './ConversationIcon';
import { rowPreview } from './rowPreview';
import { rowTime } from './rowTime';
import { useCalendarPreference } from '../../foundation/preferences/calendar';
import { useDir } from './useDir';
import { isPublicGroup } from '../model/groupRules';

export interface ConversationRowProps extends Omit<ComponentPropsWithoutRef<'button'>, 'onSelect'> {
  conversation: Conversation;
  selected: boolean;
  me: Id | undefined;
  /** roving focus: only one row of the list is in the tab order */
  focusable: boolean;
  onSelect(conversation: Conversation): void;
}

// Menus attach to the row through ref and props, so both pass through to the button.
const ConversationRowView = forwardRef<HTMLButtonElement, ConversationRowProps>(function ConversationRowView({ conversation, selected, me, focusable, onSelect, className = '', ...rest }, ref) {
  const { t, i18n } = useTranslation();
  // Names and messages keep their own direction but line up with the list's start edge.
  const align = { textAlign: useDir() === 'rtl' ? 'right' : 'left' } as const;
  const title = conversationTitle(conversation, t('Chat.notSet'));
  const unread = conversation.unread_count ?? 0;
  const mentions = conversation.un_read_mentions_count ?? 0;
  const isPrivate = !conversation.is_group && !conversation.chat_id;
  const online = isPrivate && isConversationOnline(conversation, me);
  const preview = rowPreview(conversation.last_message, t, i18n.language);
  const showHijri = useCalendarPreference((state) => state.showHijri);
  const time = rowTime(conversation.last_message_at ?? conversation.last_message?.created_at, i18n.language, showHijri);
  return (
    <button
      ref={ref}
      type="button"
      {...rest}
      data-row
      data-testid="conversation-row"
      data-id={String(conversation.id)}
      data-unread={unread}
      aria-current={selected ? 'true' : undefined}
      tabIndex={focusable ? 0 : -1}
      onClick={() => onSelect(conversation)}
      className={`group relative flex w-full items-center gap-2.5 rounded-lg px-2.5 py-2 text-start outline-none transition-colors focus-visible:ring-2 focus-visible:ring-primary/70 ${
        selected ? 'bg-primary-soft text-primary dark:bg-primary/25 dark:text-white' : 'hover:bg-surface-2 dark:hover:bg-white/5'
      } ${className}`}
    >
      {unread > 0 && <span aria-hidden className="absolute inset-y-2.5 start-0 w-[3px] rounded-e-full bg-primary" />}
      {isPrivate ? (
        <PersonAvatar name={title} online={online} onlineLabel={online ? t('Chat.online') : t('Chat.offline')} />
      ) : (
        <GroupAvatar isPublic={isPublicGroup(conversation)} />
      )}
      <span className="min-w-0 flex-1">
        <span className="flex items-center gap-2">
          <span
            dir="auto"
            style={align}
            data-testid="conversation-title"
            className={`min-w-0 flex-1 truncate text-[13.5px] ${unread > 0 ? (isPrivate ? 'font-bold' : 'font-semibold') : 'font-medium'} ${selected ? '' : 'text-ink dark:text-white/90'}`}
          >
            {title}
          </span>
          {time.text && (
            <time data-testid="row-time" title={time.full} className="shrink-0 text-[11px] text-ink-3 tabular-nums">
              {time.text}
            </time>
          )}
        </span>
        <span className="mt-0.5 flex items-center gap-1.5">
          <span dir="auto" style={align} data-testid="row-preview" className={`min-w-0 flex-1 truncate text-xs ${unread > 0 ? 'text-ink-2 dark:text-white/70' : 'text-ink-3'}`}>{preview}</span>
          {mentions > 0 && (
            <span data-testid="mention-badge" className="inline-flex h-[18px] shrink-0 items-center rounded-full bg-amber-100 px-1.5 text-[11px] font-semibold text-amber-700 dark:bg-amber-400/20 dark:text-amber-300">
              <span aria-hidden>@ {mentions}</span>
              <span className="sr-only">{t('Chat.mentionCount', { count: mentions })}</span>
            </span>
          )}
          <CountBadge count={unread} label={t('Chat.unreadCount', { count: unread })} />
        </span>
      </span>
    </button>
  );
});

export const ConversationRow = memo(ConversationRowView);
