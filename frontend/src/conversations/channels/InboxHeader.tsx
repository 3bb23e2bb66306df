// The inbox's head: the Channels menu, the read-filter tabs with counts and the select toggle.
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { ChevronDown, Filter, Link2, Plus } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { menuContent, menuItem, menuLabel } from '../list/menuStyles';
import { useInboxState } from './inboxState';
import { countText } from './rules';
import type { ReadFilter } from './types';

const TABS: { id: ReadFilter; key: string }[] = [
  { id: 'all', key: 'Channels.tabAll' },
  { id: 'unread', key: 'Channels.tabUnread' },
  { id: 'archived', key: 'Channels.tabArchive' },
];

export function InboxHeader({ channelCount, counts }: { channelCount: number; counts: Record<ReadFilter, number> }) {
  const { t } = useTranslation();
  const state = useInboxState();
  const hiddenCount = state.hidden.size;
  return (
    <div className="border-b border-line px-3 pt-3 pb-2 dark:border-white/10">
      <div className="flex items-center gap-2">
        <DropdownMenu.Root>
          <DropdownMenu.Trigger
            className="flex min-w-0 items-center gap-1 rounded-lg px-1.5 py-1 text-lg font-bold outline-none hover:bg-surface-2 focus-visible:ring-2 focus-visible:ring-primary dark:hover:bg-white/10"
            data-testid="channels-menu"
            aria-label={t('Channels.menu')}
          >
            <span className="truncate">{t('Channels.title')}</span>
            <ChevronDown className="size-4 shrink-0" aria-hidden />
          </DropdownMenu.Trigger>
          <DropdownMenu.Portal>
            <DropdownMenu.Content align="start" sideOffset={6} className={menuContent}>
              <DropdownMenu.Label className={menuLabel}>{t('Channels.title')}</DropdownMenu.Label>
              <DropdownMenu.Item className={menuItem} onSelect={() => state.setDialog('add')} data-testid="menu-add-channel">
                <Plus className="size-4" aria-hidden />
                {t('Channels.addChannel')}
              </DropdownMenu.Item>
              <DropdownMenu.Item className={menuItem} onSelect={() => state.setDialog('connected')} data-testid="menu-connected">
                <Link2 className="size-4" aria-hidden />
                {t('Channels.connectedCount', { count: channelCount })}
              </DropdownMenu.Item>
              <DropdownMenu.Item className={menuItem} onSelect={() => state.setDialog('filter')} data-testid="menu-filter">
                <Filter className="size-4" aria-hidden />
                {t('Channels.filterBy', { active: hiddenCount ? t('Channels.filterHidden', { hidden: hiddenCount }) : t('Channels.filterAll') })}
              </DropdownMenu.Item>
            </DropdownMenu.Content>
          </DropdownMenu.Portal>
        </DropdownMenu.Root>
        <span className="flex-1" />
        <button
          type="button"
          data-testid="select-toggle"
          aria-pressed={state.selectMode}
          onClick={() => state.setSelectMode(!state.selectMode)}
          className="rounded-lg px-2 py-1 text-xs font-semibold text-primary hover:bg-primary-soft focus-visible:ring-2 focus-visible:ring-primary dark:text-[#9db4ff] dark:hover:bg-white/10"
        >
          {t(state.selectMode ? 'Channels.cancel' : 'Channels.select')}
        </button>
      </div>
      {hiddenCount > 0 && (
        <button type="button" onClick={() => state.setHidden(new Set())} className="mt-1 px-1.5 text-xs font-medium text-primary underline-offset-2 hover:underline dark:text-[#9db4ff]" data-testid="clear-filter">
          {t('Channels.clearFilter', { count: hiddenCount })}
        </button>
      )}
      <div role="tablist" aria-label={t('Channels.title')} className="mt-2 flex gap-1 rounded-xl bg-surface-2 p-1 dark:bg-white/5">
        {TABS.map((tab) => {
          const selected = state.readFilter === tab.id;
          const count = counts[tab.id];
          const loud = tab.id === 'unread' && count > 0;
          return (
            <button
              key={tab.id}
              type="button"
              role="tab"
              aria-selected={selected}
              data-testid={`read-filter-${tab.id}`}
              onClick={() => state.setReadFilter(tab.id)}
              className={`flex min-w-0 flex-1 items-center justify-center gap-1 rounded-lg px-1.5 py-1.5 text-xs font-semibold whitespace-nowrap outline-none transition-colors focus-visible:ring-2 focus-visible:ring-primary ${
                selected ? 'bg-white text-ink shadow-sm dark:bg-white/15 dark:text-white' : 'text-ink-2 hover:text-ink dark:text-white/60 dark:hover:text-white'
              }`}
            >
              {t(tab.key)}
              <span
                data-testid={`read-filter-count-${tab.id}`}
                className={`min-w-5 rounded-full px-1.5 text-[10.5px] leading-4 ${loud ? 'bg-destructive text-white' : 'bg-black/5 text-ink-2 dark:bg-white/10 dark:text-white/70'}`}
              >
                {countText(count)}
              </span>
            </button>
          );
        })}
      </div>
    </div>
  );
}
