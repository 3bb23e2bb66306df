// The section bar's Channels button, for members who may read the inbox, with its unread badge.
import { Inbox } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useSession } from '../../session/session';
import { CountBadge } from '../list/CountBadge';
import { Tip } from '../list/Tip';
import { useActiveConversation } from '../model/activeConversation';

export function ChannelsRailButton({ side }: { side: 'left' | 'right' }) {
  const { t } = useTranslation();
  const { session, hasPermission } = useSession();
  const active = useActiveConversation((state) => state.currentChatContent === 'channels');
  const setSection = useActiveConversation((state) => state.setSection);
  const shown = session?.is_owner === true || hasPermission('Channels', ['can_get', 'can_get_private']) === true;
  if (!shown) return null;
  const raw = Number((session as { unread_channels?: number } | undefined)?.unread_channels ?? 0);
  const badge = Number.isFinite(raw) && raw > 0 ? Math.floor(raw) : 0;
  const label = t('Chat.Channels.title');
  return (
    <Tip label={label} side={side}>
      <button
        type="button"
        data-testid="rail-tab-channels"
        data-active={active || undefined}
        aria-current={active ? 'page' : undefined}
        onClick={() => setSection('channels')}
        className={`group relative flex w-[64px] flex-col-reverse items-center gap-1 rounded-xl py-2 text-[10.5px] leading-tight font-medium outline-none transition-colors focus-visible:ring-2 focus-visible:ring-white/70 ${
          active ? 'bg-white/15 text-white' : 'text-white/65 hover:bg-white/10 hover:text-white'
        }`}
      >
        <span className="line-clamp-2 w-full px-0.5 text-center break-words">{label}</span>
        <span className="relative">
          <Inbox className="size-[22px]" strokeWidth={active ? 2.2 : 1.8} aria-hidden />
          <CountBadge count={badge} tone="danger" label={t('Chat.Channels.unread', { count: badge })} className="absolute -end-3 -top-2 ring-2 ring-brand-night" />
        </span>
        {active && <span aria-hidden className="absolute inset-y-2 -start-[7px] w-1 rounded-e-full bg-white" />}
      </button>
    </Tip>
  );
}
