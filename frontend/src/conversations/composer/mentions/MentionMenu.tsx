import { Briefcase, Building2, UserRound, Users } from 'lucide-react';
import { useEffect, useId, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { avatarInitial, nameColor, useChatRolesQuery, useTeamLookupList, type Id } from '../../model';
import { atMentionSections, flattenSections, slashMentionSections, type MentionItem, type MentionSection } from './mentionItems';
import { useRecordMentions } from './recordQueries';
import type { ActiveSuggestion, SuggestionBridge } from './suggestionBridge';

interface MentionMenuProps {
  bridge: SuggestionBridge;
  active: ActiveSuggestion;
  /** The parent conversation of a thread: its members are the ones offered. */
  lookupChatId: Id | null;
  legalOffice: boolean;
  /** The editor's element: it keeps focus, so it points screen readers at the highlighted option. */
  editorElement: HTMLElement | null;
}

function useSections(active: ActiveSuggestion, lookupChatId: Id | null, legalOffice: boolean): MentionSection[] {
  const atMenu = active.char === '@';
  const members = useTeamLookupList(lookupChatId, { enabled: atMenu });
  const roles = useChatRolesQuery({ enabled: atMenu });
  const records = useRecordMentions(active.query, !atMenu);
  return useMemo(
    () => (atMenu ? atMentionSections(active.query, members.data ?? [], roles.data ?? []) : slashMentionSections(records.clients, records.cases, legalOffice)),
    [atMenu, active.query, members.data, roles.data, records.clients, records.cases, legalOffice],
  );
}

function ItemIcon({ item }: { item: MentionItem }) {
  if (item.type === 'member') {
    return (
      <span className="grid size-7 shrink-0 place-items-center rounded-full text-xs font-semibold text-white" style={{ background: nameColor(item.label) }} aria-hidden>
        {avatarInitial(item.label)}
      </span>
    );
  }
  const Icon = item.type === 'everyone' ? Users : item.type === 'client' ? (item.clientType === 'company' ? Building2 : UserRound) : item.type === 'case' ? Briefcase : null;
  if (!Icon) {
    return (
      <span className="grid size-7 shrink-0 place-items-center rounded-full bg-surface-2 text-sm font-bold dark:bg-white/10" style={{ color: item.color || undefined }} aria-hidden>
        @
      </span>
    );
  }
  return (
    <span className="grid size-7 shrink-0 place-items-center rounded-full bg-primary-soft text-primary dark:bg-primary/20 dark:text-indigo-200" aria-hidden>
      <Icon className="size-4" />
    </span>
  );
}

/** The "@" / "/" menu above the editor; arrows move, Enter or Tab chooses, Escape closes. */
export function MentionMenu({ bridge, active, lookupChatId, legalOffice, editorElement }: MentionMenuProps) {
  const { t } = useTranslation();
  const sections = useSections(active, lookupChatId, legalOffice);
  const items = useMemo(() => flattenSections(sections), [sections]);
  const [selected, setSelected] = useState(0);
  const selectedRef = useRef(0);
  selectedRef.current = Math.min(selected, Math.max(items.length - 1, 0));
  const listRef = useRef<HTMLDivElement>(null);

  useEffect(() => setSelected(0), [active.query, active.char]);

  useEffect(() => {
    bridge.setVisibleItems(items.length);
    bridge.setKeyHandler((event) => {
      if (items.length === 0) return false;
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        const step = event.key === 'ArrowDown' ? 1 : -1;
        setSelected((index) => (index + step + items.length) % items.length);
        return true;
      }
      if (event.key === 'Enter' || event.key === 'Tab') {
        const item = items[selectedRef.current];
        if (item) active.select(item);
        return true;
      }
      return false;
    });
    return () => {
      bridge.setKeyHandler(null);
      bridge.setVisibleItems(0);
    };
  }, [bridge, items, active]);

  const listId = useId();
  const optionId = (index: number) => `${listId}-option-${index}`;
  useEffect(() => {
    if (!editorElement || items.length === 0) return;
    editorElement.setAttribute('aria-controls', listId);
    editorElement.setAttribute('aria-expanded', 'true');
    editorElement.setAttribute('aria-activedescendant', optionId(selectedRef.current));
    return () => {
      editorElement.removeAttribute('aria-controls');
      editorElement.removeAttribute('aria-expanded');
      editorElement.removeAttribute('aria-activedescendant');
    };
  });

  useEffect(() => {
    listRef.current?.querySelector<HTMLElement>(`[data-index="${selected}"]`)?.scrollIntoView({ block: 'nearest' });
  }, [selected]);

  if (items.length === 0) return null;
  let index = -1;
  return (
    <div
      ref={listRef}
      id={listId}
      role="listbox"
      aria-label={t('Chat.composer.mentions')}
      className="absolute start-2 bottom-full z-30 mb-2 max-h-72 w-96 max-w-[calc(100%-1rem)] overflow-y-auto rounded-2xl border border-line bg-surface p-1.5 shadow-xl shadow-black/10 dark:border-white/10 dark:bg-[#26262c] dark:shadow-black/40"
      data-testid="mention-menu"
    >
      {sections.map((section) => (
        <div key={section.key} role="group" aria-label={section.title ? sectionTitle(t, section.title) : undefined} className="py-0.5">
          {section.title && <div className="px-2.5 pb-1 pt-1.5 text-[11px] font-semibold tracking-wide text-ink-3">{sectionTitle(t, section.title)}</div>}
          {section.items.map((item) => {
            index += 1;
            const mine = index;
            const isSelected = mine === selectedRef.current;
            return (
              <div
                key={`${item.type}-${item.id}`}
                id={optionId(mine)}
                role="option"
                aria-selected={isSelected}
                data-index={mine}
                onMouseEnter={() => setSelected(mine)}
                onMouseDown={(event) => {
                  event.preventDefault();
                  active.select(item);
                }}
                className={`flex cursor-pointer items-center gap-2.5 rounded-xl px-2.5 py-1 text-sm ${isSelected ? 'bg-primary-soft text-ink dark:bg-white/10 dark:text-white' : 'text-ink-2 dark:text-[#d7d7e0]'}`}
              >
                <ItemIcon item={item} />
                <span className="min-w-0 flex-1 truncate" style={item.type === 'chatRole' && item.color ? { color: item.color } : undefined}>
                  <bdi>{item.type === 'everyone' || item.type === 'chatRole' ? `@${item.label}` : item.label}</bdi>
                </span>
                {item.type === 'everyone' && <span className="truncate text-xs text-ink-3">{t('Chat.composer.everyone')}</span>}
              </div>
            );
          })}
        </div>
      ))}
    </div>
  );
}

function sectionTitle(t: (key: string) => string, title: NonNullable<MentionSection['title']>): string {
  switch (title) {
    case 'MEMBERS':
      return t('Chat.MEMBERS');
    case 'CLIENTS':
      return t('Chat.CLIENTS');
    case 'CASES':
      return t('Chat.CASES');
    case 'PROJECTS':
      return t('Chat.PROJECTS');
  }
}
