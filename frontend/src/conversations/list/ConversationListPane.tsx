import { Fragment, lazy, memo, Suspense, useCallback, useEffect, useMemo, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation } from 'react-router';
import { UserBar } from './UserBar';
import { ConnectionErrorBanner } from '../../realtime/ConnectionErrorBanner';
import { useConnectionStatus } from '../../realtime/useRealtime';
import { useSession } from '../../session/session';
import { registerCategoryModals } from './categoryModals';
import { contactsDividerIndex, SECTION_LIST_ID, useActiveConversation, useChatLabelsQuery, useChatListQuery, type Conversation, type ListSection } from './fromModel';
// The groups section (categories, drag ordering) is not the first one shown: its code loads when the
// view is idle or the section is opened, not with the route.
const loadGroupsList = () => import('./GroupsList');
const GroupsList = lazy(() => loadGroupsList().then((module) => ({ default: module.GroupsList })));
import { ListHeader } from './ListHeader';
import { ListEmpty, ListError, ListSkeleton } from './ListStates';
import { readListWidth, writeListWidth } from './listWidth';
import { railTabs, sectionOf } from './railTabs';
import { ResizeHandle } from './ResizeHandle';
import { ListRow } from './ListRow';

registerCategoryModals();

// The list's frame is redrawn with every change of the list (each message moves a row); these parts
// depend on none of it.
const SteadyListHeader = memo(ListHeader);
const SteadyUserBar = memo(UserBar);
const SteadyResizeHandle = memo(ResizeHandle);
const SteadyConnectionBanner = memo(ConnectionErrorBanner);

/** Moves focus between rows with the arrow keys, Home and End. */
function onListKeyDown(event: KeyboardEvent<HTMLDivElement>) {
  const keys = ['ArrowDown', 'ArrowUp', 'Home', 'End'];
  if (!keys.includes(event.key)) return;
  const rows = Array.from(event.currentTarget.querySelectorAll<HTMLElement>('[data-row]'));
  if (!rows.length) return;
  const at = rows.indexOf(document.activeElement as HTMLElement);
  let next = at;
  if (event.key === 'ArrowDown') next = at < 0 ? 0 : Math.min(rows.length - 1, at + 1);
  if (event.key === 'ArrowUp') next = at < 0 ? 0 : Math.max(0, at - 1);
  if (event.key === 'Home') next = 0;
  if (event.key === 'End') next = rows.length - 1;
  event.preventDefault();
  rows[next]?.focus();
  rows[next]?.scrollIntoView({ block: 'nearest' });
}

const SELECTED_FIELD = { chat: 'activeChatId', groups: 'activeGroupId', cases: 'activeCaseChatId' } as const;

export interface ConversationListPaneProps {
  /** the user bar at the foot; the modal chat view leaves it out */
  showUserBar?: boolean;
}

/** The resizable list of the current section's conversations. */
export function ConversationListPane({ showUserBar = true }: ConversationListPaneProps) {
  const { t } = useTranslation();
  const { search } = useLocation();
  const realtime = useConnectionStatus();
  const { session, hasChatPermission } = useSession();
  const current = useActiveConversation((state) => state.currentChatContent);
  const section = sectionOf(current);
  const listSection: ListSection | undefined = section === 'chat' || section === 'groups' || section === 'cases' ? section : undefined;
  const selectedId = useActiveConversation((state) => (listSection ? state[SELECTED_FIELD[listSection]] : null));
  const select = useActiveConversation((state) => state.select);
  const [width, setWidth] = useState(readListWidth);

  const list = useChatListQuery(listSection ?? 'chat', { enabled: listSection !== undefined });
  // Once the first list is on screen, the groups section's code is fetched in the background.
  const listShown = !!list.data;
  useEffect(() => {
    if (!listShown) return;
    const warm = () => void loadGroupsList();
    // WebKitGTK has no idle callback: a timer stands in.
    if (typeof window.requestIdleCallback === 'function') {
      const handle = window.requestIdleCallback(warm, { timeout: 4000 });
      return () => window.cancelIdleCallback(handle);
    }
    const timer = setTimeout(warm, 2000);
    return () => clearTimeout(timer);
  }, [listShown]);
  const labels = useChatLabelsQuery({ enabled: listSection === 'groups' });
  const conversations = useMemo(() => list.data ?? [], [list.data]);
  const me = session?.member_id;
  const title = t(railTabs(session as Parameters<typeof railTabs>[0], false).find((tab) => tab.id === listSection)?.labelKey ?? 'Chat.Chats');
  const searching = listSection ? (new URLSearchParams(search).get(`${SECTION_LIST_ID[listSection]}_search`) ?? '') !== '' : false;

  const onSelect = useCallback(
    (conversation: Conversation) => {
      if (listSection) select(listSection, String(conversation.id));
    },
    [listSection, select],
  );

  const commitWidth = useCallback((next: number) => {
    setWidth(next);
    writeListWidth(next);
  }, []);

  const focusId = selectedId && conversations.some((item) => String(item.id) === selectedId) ? selectedId : conversations[0] ? String(conversations[0].id) : null;

  const body = () => {
    if (!listSection) return null;
    if (list.isPending && !list.data) return <ListSkeleton />;
    if (list.isError && !list.data) return <ListError onRetry={() => void list.refetch()} retrying={list.isFetching} />;
    // Categories stay on screen without groups, so a first group can be created inside one.
    const categoriesOnly = listSection === 'groups' && (labels.data?.length ?? 0) > 0;
    if (!conversations.length && !categoriesOnly) return <ListEmpty searching={searching} />;
    if (listSection === 'groups') {
      return (
        <Suspense fallback={<ListSkeleton />}>
          <GroupsList
            groups={conversations}
            labels={labels.data ?? []}
            selectedId={selectedId}
            focusId={focusId}
            me={me}
            onSelect={onSelect}
            canReorder={hasChatPermission('change_groups_labels_order')}
          />
        </Suspense>
      );
    }
    const divider = listSection === 'chat' ? contactsDividerIndex(conversations) : -1;
    return conversations.map((conversation, index) => {
      const id = String(conversation.id);
      return (
        <Fragment key={id}>
          {index === divider && (
            <div role="separator" data-testid="contacts-divider" className="flex items-center gap-2 px-3 pt-3 pb-1 text-[11px] font-bold tracking-wide text-ink-3 uppercase">
              <span>{t('Chat.Contacts')}</span>
              <span className="h-px flex-1 bg-line dark:bg-white/10" />
            </div>
          )}
          <ListRow conversation={conversation} chatType={listSection} selected={selectedId === id} focusable={focusId === id} me={me} onSelect={onSelect} withThreads={listSection === 'cases'} />
        </Fragment>
      );
    });
  };

  return (
    <aside
      data-testid="conversation-list"
      data-section={listSection ?? section}
      style={{ width }}
      className="relative flex h-full shrink-0 flex-col border-e border-line bg-white dark:border-white/10 dark:bg-[#1f1f24]"
    >
      <SteadyConnectionBanner status={realtime} />
      <SteadyListHeader section={listSection ?? 'chat'} title={title} />
      <div className="min-h-0 flex-1 overflow-y-auto overscroll-contain px-2 py-1.5" onKeyDown={onListKeyDown} aria-label={title} role="group">
        {body()}
      </div>
      {showUserBar && <SteadyUserBar />}
      <SteadyResizeHandle width={width} onResize={setWidth} onCommit={commitWidth} />
    </aside>
  );
}
