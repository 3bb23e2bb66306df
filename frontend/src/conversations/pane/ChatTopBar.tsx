import { useTranslation } from 'react-i18next';
import { Briefcase, Hash, Inbox, MessageCircle, MessageSquareText } from 'lucide-react';
import { useConnectionStatus } from '../../realtime/useRealtime';
import { useSession } from '../../session/session';
import { sectionOf } from '../list/railTabs';
import { useActiveConversation } from '../model/activeConversation';

/** The strip above the chat view: the section on screen, the connection and who is signed in. */
export function ChatTopBar() {
  const { t } = useTranslation();
  const { session, isLegal } = useSession();
  const { isConnected } = useConnectionStatus();
  const section = sectionOf(useActiveConversation((state) => state.currentChatContent));
  const label =
    section === 'groups' ? t('Chat.Groups') : section === 'cases' ? (isLegal ? t('Chat.Cases') : t('Chat.Projects')) : section === 'sms' ? t('SMS.sectionName') : section === 'channels' ? t('Chat.Channels.title') : t('Chat.Chats');
  const Icon = section === 'groups' ? Hash : section === 'cases' ? Briefcase : section === 'sms' ? MessageSquareText : section === 'channels' ? Inbox : MessageCircle;
  const name = session?.display_name ?? session?.email ?? '';
  return (
    <div className="flex h-10 shrink-0 items-center gap-2 border-b border-line bg-white px-4 text-[13px] dark:border-white/10 dark:bg-[#1f1f24]" data-testid="chat-top-bar">
      <Icon className="size-4 text-primary" aria-hidden />
      <span className="font-semibold" data-testid="section-title">
        {label}
      </span>
      <span className="ms-auto inline-flex items-center gap-1.5 text-ink-3 dark:text-white/50" data-testid="realtime-state" role="status">
        <span className={`size-2 rounded-full ${isConnected ? 'bg-emerald-500' : 'bg-amber-400'}`} />
        {isConnected ? t('Chat.connected') : t('Chat.connecting')}
      </span>
      <span className="mx-1 h-4 w-px bg-line dark:bg-white/10" aria-hidden />
      <span className="max-w-[220px] truncate font-medium text-ink-2 dark:text-white/80" data-testid="member-name">
        {name}
      </span>
    </div>
  );
}
