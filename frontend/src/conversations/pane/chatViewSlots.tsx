// Where the rail and the list of the list area plug into the chat view.
import { useTranslation } from 'react-i18next';
import { Hash, MessageCircle, Briefcase } from 'lucide-react';
import { ACTIVE_FIELD, useActiveConversation } from '../model/activeConversation';
import { sameId, useChatListQuery, type ListSection } from '../model';

const SECTIONS: { type: ListSection; Icon: typeof Hash }[] = [
  { type: 'chat', Icon: MessageCircle },
  { type: 'groups', Icon: Hash },
  { type: 'cases', Icon: Briefcase },
];

export function RailSlot() {
  const section = useActiveConversation((state) => state.currentChatContent);
  const setSection = useActiveConversation((state) => state.setSection);
  return (
    <nav className="flex w-[79px] shrink-0 flex-col items-center gap-2 bg-brand-night py-4">
      {SECTIONS.map(({ type, Icon }) => (
        <button
          key={type}
          type="button"
          onClick={() => setSection(type)}
          data-testid={`rail-${type}`}
          className={`flex size-11 items-center justify-center rounded-xl text-white/80 hover:bg-white/10 ${section === type ? 'bg-white/15 text-white' : ''}`}
        >
          <Icon className="size-5" />
        </button>
      ))}
    </nav>
  );
}

export function ListSlot() {
  const { t } = useTranslation();
  const section = useActiveConversation((state) => state.currentChatContent) as ListSection;
  const kind: ListSection = section === 'groups' || section === 'cases' ? section : 'chat';
  const list = useChatListQuery(kind);
  const activeId = useActiveConversation((state) => state[ACTIVE_FIELD[kind]]);
  const select = useActiveConversation((state) => state.select);
  return (
    <aside className="flex w-[300px] shrink-0 flex-col overflow-y-auto border-e border-line bg-white dark:border-white/10 dark:bg-[#1f1f24]">
      {(list.data ?? []).map((item) => (
        <button
          key={String(item.id)}
          type="button"
          data-testid="conversation-row"
          data-id={String(item.id)}
          onClick={() => select(kind, String(item.id))}
          className={`flex items-center justify-between px-4 py-3 text-start text-sm hover:bg-surface-2 ${sameId(item.id, activeId) ? 'bg-primary-soft' : ''}`}
        >
          <span className="truncate">{item.name || t('Chat.pane.notSet')}</span>
          {(item.unread_count ?? 0) > 0 && <span className="rounded-full bg-primary px-2 text-xs text-white">{item.unread_count}</span>}
        </button>
      ))}
    </aside>
  );
}
