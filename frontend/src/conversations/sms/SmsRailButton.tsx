// The section bar's SMS button: shown in legal offices to members who may see the inbox, drawn
// inactive while syncing is not whole, with the unread badge and the health dot of the phones.
import * as ContextMenu from '@radix-ui/react-context-menu';
import { CheckCheck, MessageSquareText } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useConnectionStatus } from '../../realtime/useRealtime';
import { useSession } from '../../session/session';
import { CountBadge } from '../list/CountBadge';
import { menuContent, menuItem, menuLabel, menuSeparator } from '../list/menuStyles';
import { Tip } from '../list/Tip';
import { useActiveConversation } from '../model/activeConversation';
import { useContactsFilter } from './contactsFilter';
import { useMarkSmsRead, useSmsDevices } from './queries';
import { sectionBadge, sectionLook, showsSmsSection, type SmsSessionFields } from './rules';

const DOT = { red: 'bg-rose-500', green: 'bg-emerald-500', yellow: 'bg-amber-400' } as const;

export function SmsRailButton({ side }: { side: 'left' | 'right' }) {
  const { t } = useTranslation();
  const { session, hasPermission } = useSession();
  const fields = session as SmsSessionFields | undefined;
  const shown = showsSmsSection(fields, hasPermission('SMS Mobile Link', ['can_get', 'can_get_private']) === true);
  const linked = !!fields?.sms_is_mobile_linked;
  const devices = useSmsDevices(shown && linked);
  const { isConnected } = useConnectionStatus();
  const filter = useContactsFilter((state) => state.on);
  const active = useActiveConversation((state) => state.currentChatContent === 'sms');
  const setSection = useActiveConversation((state) => state.setSection);
  const markRead = useMarkSmsRead();
  if (!shown) return null;
  const look = sectionLook(linked, isConnected, devices.data);
  const badge = sectionBadge(fields?.unread_sms_by_category, filter);
  const label = t('SMS.sectionName');
  return (
    <ContextMenu.Root>
      <Tip label={linked ? `${label} · ${t(look.tooltipKey)}` : label} side={side}>
        <ContextMenu.Trigger asChild>
          <button
            type="button"
            data-testid="rail-tab-sms"
            data-active={active || undefined}
            data-inactive={look.inactive || undefined}
            data-health={look.dot ?? undefined}
            aria-current={active ? 'page' : undefined}
            onClick={() => setSection('sms')}
            className={`group relative flex w-[64px] flex-col-reverse items-center gap-1 rounded-xl py-2 text-[10.5px] leading-tight font-medium outline-none transition-colors focus-visible:ring-2 focus-visible:ring-white/70 ${
              active ? 'bg-white/15 text-white' : 'text-white/65 hover:bg-white/10 hover:text-white'
            } ${look.inactive && !active ? 'opacity-60' : ''}`}
          >
            <span className="line-clamp-2 w-full px-0.5 text-center break-words">{t('SMS.sectionButton')}</span>
            <span className="relative">
              <MessageSquareText className="size-[22px]" strokeWidth={active ? 2.2 : 1.8} aria-hidden />
              <CountBadge count={badge} tone="danger" label={t('SMS.unreadSms', { count: badge })} className="absolute -end-3 -top-2 ring-2 ring-brand-night" />
              {look.dot && <span aria-hidden data-testid="sms-health-dot" className={`absolute -start-1 -bottom-0.5 size-2.5 rounded-full ring-2 ring-brand-night ${DOT[look.dot]}`} />}
            </span>
            {active && <span aria-hidden className="absolute inset-y-2 -start-[7px] w-1 rounded-e-full bg-white" />}
          </button>
        </ContextMenu.Trigger>
      </Tip>
      <ContextMenu.Portal>
        <ContextMenu.Content className={menuContent} data-testid="mark-read-menu-sms">
          <ContextMenu.Label className={menuLabel}>{label}</ContextMenu.Label>
          <ContextMenu.Separator className={menuSeparator} />
          <ContextMenu.Item className={menuItem} onSelect={() => markRead.mutate({ resetPages: true })} data-testid="mark-as-read">
            <CheckCheck className="size-4" aria-hidden />
            {t('Chat.Mark as read')}
          </ContextMenu.Item>
        </ContextMenu.Content>
      </ContextMenu.Portal>
    </ContextMenu.Root>
  );
}
