import { useTranslation } from 'react-i18next';
import { CountBadge } from './CountBadge';
import { avatarInitial, conversationTitle, nameColor, useActiveConversation, useChatListQuery } from './fromModel';
import { Tip } from './Tip';

/** One round avatar per private conversation with unread messages, in the private list's order. */
export function UnreadShortcuts({ side }: { side: 'left' | 'right' }) {
  const { t } = useTranslation();
  const { data } = useChatListQuery('chat');
  const setSection = useActiveConversation((state) => state.setSection);
  const select = useActiveConversation((state) => state.select);
  const unread = (data ?? []).filter((conversation) => (conversation.unread_count ?? 0) > 0);
  if (!unread.length) return null;
  return (
    <ul aria-label={t('Chat.unreadShortcuts')} className="flex flex-col items-center gap-1.5 py-1" data-testid="unread-shortcuts">
      {unread.map((conversation) => {
        const name = conversationTitle(conversation, t('Chat.notSet'));
        return (
          <li key={String(conversation.id)}>
            <Tip label={name} side={side}>
              <button
                type="button"
                data-testid="unread-shortcut"
                data-id={String(conversation.id)}
                aria-label={`${name} — ${t('Chat.unreadCount', { count: conversation.unread_count })}`}
                onClick={() => {
                  setSection('chat');
                  select('chat', String(conversation.id));
                }}
                className="relative flex size-9 items-center justify-center rounded-full text-sm font-bold text-white outline-none transition-transform hover:scale-105 focus-visible:ring-2 focus-visible:ring-white/80 before:content-[attr(data-initial)]"
                style={{ background: nameColor(name) }}
                // The initial is drawn, not spoken: the name says who it is.
                data-initial={avatarInitial(name)}
              >
                <CountBadge count={conversation.unread_count ?? 0} tone="danger" className="absolute -end-1.5 -top-1 ring-2 ring-brand-night" />
              </button>
            </Tip>
          </li>
        );
      })}
    </ul>
  );
}
