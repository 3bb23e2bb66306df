// The allowed groups in their fixed order, with unread counts, a mark-read menu, and the width
// of the chat list (resizable the same way).
import * as ContextMenu from '@radix-ui/react-context-menu';
import { CalendarClock, CheckCheck, KeyRound, ListTodo, MessagesSquare, type LucideIcon } from 'lucide-react';
import { Fragment, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { CountBadge } from '../list/CountBadge';
import { readListWidth, writeListWidth } from '../list/listWidth';
import { menuContent, menuItem, menuLabel, menuSeparator } from '../list/menuStyles';
import { ResizeHandle } from '../list/ResizeHandle';
import { useContactsFilter } from './contactsFilter';
import { useMarkSmsRead } from './queries';
import { SmsDevicesMenu } from './SmsDevicesMenu';
import { groupUnread, type SectionLook, type SmsCount, type SmsGroup, type SmsGroupId } from './rules';

export const GROUP_ICONS: Record<SmsGroupId, LucideIcon> = {
  'all-sms-messages': MessagesSquare,
  'task-sms-messages': ListTodo,
  'appointment-sms-messages': CalendarClock,
  'otp-sms-messages': KeyRound,
};

interface Props {
  groups: SmsGroup[];
  openId: SmsGroupId | undefined;
  counts: readonly SmsCount[] | undefined;
  look: SectionLook;
  seesAll: boolean;
  onOpen(group: SmsGroup): void;
}

export function SmsGroupList({ groups, openId, counts, look, seesAll, onOpen }: Props) {
  const { t } = useTranslation();
  const filter = useContactsFilter((state) => state.on);
  const markRead = useMarkSmsRead();
  const [width, setWidth] = useState(readListWidth);
  return (
    <aside style={{ width }} className="relative flex h-full shrink-0 flex-col border-e border-line bg-white dark:border-white/10 dark:bg-[#1f1f24]" data-testid="sms-group-list">
      <header className="flex h-14 shrink-0 items-center justify-between gap-2 border-b border-line px-4 dark:border-white/10">
        <h2 className="truncate text-base font-bold">{t('SMS.sectionName')}</h2>
        <SmsDevicesMenu look={look} manage={seesAll} />
      </header>
      <nav aria-label={t('SMS.groupsLabel')} className="min-h-0 flex-1 overflow-y-auto py-2">
        {groups.map((group, index) => {
          const Icon = GROUP_ICONS[group.id];
          const unread = groupUnread(counts, group.category, filter);
          const open = group.id === openId;
          return (
            <Fragment key={group.id}>
              <ContextMenu.Root>
                <ContextMenu.Trigger asChild>
                  <button
                    type="button"
                    data-testid="sms-group-row"
                    data-id={group.id}
                    aria-current={open ? 'true' : undefined}
                    onClick={() => onOpen(group)}
                    className={`mx-2 flex w-[calc(100%-1rem)] items-center gap-3 rounded-xl px-3 py-2.5 text-start text-sm outline-none transition-colors focus-visible:ring-2 focus-visible:ring-primary ${
                      open ? 'bg-primary/10 text-primary dark:bg-white/10 dark:text-white' : 'hover:bg-surface-2 dark:hover:bg-white/5'
                    }`}
                  >
                    <span className="relative flex size-9 shrink-0 items-center justify-center rounded-full bg-primary/10 text-primary">
                      <Icon className="size-[18px]" aria-hidden />
                    </span>
                    <span className={`min-w-0 flex-1 truncate ${unread > 0 ? 'font-bold text-ink dark:text-white' : 'font-medium'}`}>{t(group.labelKey)}</span>
                    {unread > 0 && <span aria-hidden className="h-6 w-1 rounded-full bg-primary" />}
                    <CountBadge count={unread} label={t('SMS.unread', { count: unread })} />
                  </button>
                </ContextMenu.Trigger>
                <ContextMenu.Portal>
                  <ContextMenu.Content className={menuContent} data-testid="sms-group-menu">
                    <ContextMenu.Label className={menuLabel}>{t(group.labelKey)}</ContextMenu.Label>
                    <ContextMenu.Separator className={menuSeparator} />
                    <ContextMenu.Item className={menuItem} onSelect={() => markRead.mutate({ group, resetPages: true })} data-testid="sms-mark-read">
                      <CheckCheck className="size-4" aria-hidden />
                      {t('SMS.Mark as read')}
                    </ContextMenu.Item>
                  </ContextMenu.Content>
                </ContextMenu.Portal>
              </ContextMenu.Root>
              {index === 0 && groups.length > 1 && <hr className="mx-4 my-2 border-line dark:border-white/10" />}
            </Fragment>
          );
        })}
      </nav>
      <ResizeHandle
        width={width}
        onResize={setWidth}
        onCommit={(next) => {
          setWidth(next);
          writeListWidth(next);
        }}
      />
    </aside>
  );
}
