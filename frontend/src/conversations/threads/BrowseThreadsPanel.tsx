import * as Menu from '@radix-ui/react-dropdown-menu';
import * as Popover from '@radix-ui/react-popover';
import { MessagesSquare, MoreHorizontal, Plus, Search, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';
import { useCalendarPreference } from '../../foundation/preferences/calendar';
import { useModalStack } from '../../foundation/shell/modalStack';
import { canOpenModal } from '../../foundation/shell/ModalHost';
import { nameColor } from '../../foundation/ui/nameColor';
import { useSession } from '../../session/session';
import { menuContent, menuItem } from '../list/menuStyles';
import { rowTime } from '../list/rowTime';
import { plainTextOf } from '../model/plainText';
import { idText, type Conversation } from '../model/types';
import { browseMenuItems, type CreateThreadRequest } from './rules';
import { BROWSE_SEARCH_PARAM, useBrowseThreadsQuery } from './threadQueries';
import { CREATE_THREAD_MODAL, selectThread, useThreadAction } from './threadWrites';
import { HEADER_BUTTON } from './styles';

const SEARCH_QUIET_MS = 500;

function Skeleton() {
  return (
    <div aria-hidden className="flex animate-pulse flex-col gap-1.5 px-3 py-2.5">
      <span className="h-3 w-1/2 rounded bg-ink-3/15 dark:bg-white/10" />
      <span className="h-2.5 w-4/5 rounded bg-ink-3/10 dark:bg-white/5" />
    </div>
  );
}

function Avatars({ thread }: { thread: Conversation }) {
  const people = (thread.participants ?? []).slice(0, 4);
  const more = (thread.participants?.length ?? 0) - people.length;
  return (
    <span className="flex shrink-0 -space-x-1.5 rtl:space-x-reverse">
      {people.map((entry) => {
        const name = entry.workspace_member?.user?.name ?? '';
        return (
          <span key={idText(entry.workspace_member?.id)} title={name} className="inline-flex size-6 items-center justify-center rounded-full border-2 border-white text-[10px] font-bold text-white dark:border-[#26262c]" style={{ background: nameColor(name) }}>
            {name.trim().charAt(0)}
          </span>
        );
      })}
      {more > 0 && <span className="inline-flex size-6 items-center justify-center rounded-full border-2 border-white bg-surface-2 text-[10px] font-semibold text-ink-2 dark:border-[#26262c] dark:bg-white/10">+{more}</span>}
    </span>
  );
}

function BrowseRow({ thread, onOpen }: { thread: Conversation; onOpen: () => void }) {
  const { t, i18n } = useTranslation();
  const { session } = useSession();
  const showHijri = useCalendarPreference((state) => state.showHijri);
  const join = useThreadAction('join');
  const leave = useThreadAction('leave');
  const items = browseMenuItems(thread, session?.member_id);
  const last = thread.last_message;
  const time = rowTime(thread.last_message_at ?? last?.created_at, i18n.language, showHijri);
  return (
    <li className="group/row relative">
      <button type="button" onClick={onOpen} data-testid="browse-thread" data-id={idText(thread.id)} className="flex w-full items-center gap-3 rounded-lg px-3 py-2 text-start outline-none hover:bg-surface-2 focus-visible:ring-2 focus-visible:ring-primary dark:hover:bg-white/5">
        <span className="min-w-0 flex-1">
          <span className="flex items-center gap-2">
            <span dir="auto" className="min-w-0 flex-1 truncate text-sm font-semibold text-ink dark:text-white">
              {thread.name}
            </span>
            {time.text && <time className="shrink-0 text-[11px] text-ink-3 tabular-nums">{time.text}</time>}
          </span>
          {last && (
            <span dir="auto" className="mt-0.5 block truncate text-xs text-ink-3">
              {last.sender?.name ? `${last.sender.name}: ` : ''}
              {plainTextOf(last.content)}
            </span>
          )}
        </span>
        <Avatars thread={thread} />
        {items.length > 0 && <span className="w-6 shrink-0" />}
      </button>
      {items.length > 0 && (
        <Menu.Root>
          <Menu.Trigger aria-label={t('Thread.moreActions')} className="absolute end-2 top-1/2 inline-flex size-6 -translate-y-1/2 items-center justify-center rounded-md text-ink-3 hover:bg-surface-2 hover:text-ink focus-visible:outline-2 focus-visible:outline-primary dark:hover:bg-white/10" data-testid="browse-thread-menu">
            <MoreHorizontal className="size-4" />
          </Menu.Trigger>
          <Menu.Portal>
            <Menu.Content align="end" className={menuContent}>
              {items.includes('join') && (
                <Menu.Item className={menuItem} disabled={join.isPending} onSelect={() => join.mutate(thread)} data-testid="thread-menu-join">
                  {t('Thread.Join thread')}
                </Menu.Item>
              )}
              {items.includes('leave') && (
                <Menu.Item className={menuItem} disabled={leave.isPending} onSelect={() => leave.mutate(thread)} data-testid="thread-menu-leave">
                  {t('Thread.Leave thread')}
                </Menu.Item>
              )}
            </Menu.Content>
          </Menu.Portal>
        </Menu.Root>
      )}
    </li>
  );
}

function Panel({ parentId, onDone }: { parentId: string; onDone: () => void }) {
  const { t } = useTranslation();
  const { hasChatPermission } = useSession();
  const openModal = useModalStack((state) => state.open);
  const [params, setParams] = useSearchParams();
  const search = params.get(BROWSE_SEARCH_PARAM) ?? '';
  const [typed, setTyped] = useState(search);
  useEffect(() => {
    if (typed === search) return;
    const timer = setTimeout(() => {
      setParams(
        (current) => {
          const next = new URLSearchParams(current);
          if (typed) next.set(BROWSE_SEARCH_PARAM, typed);
          else next.delete(BROWSE_SEARCH_PARAM);
          return next;
        },
        { replace: true },
      );
    }, SEARCH_QUIET_MS);
    return () => clearTimeout(timer);
  }, [typed, search, setParams]);
  const query = useBrowseThreadsQuery(parentId, search);
  const threads = query.data?.pages.flatMap((page) => page.data ?? []) ?? [];
  const end = useRef<HTMLDivElement>(null);
  const { hasNextPage, isFetchingNextPage, fetchNextPage } = query;
  useEffect(() => {
    const element = end.current;
    if (!element || !hasNextPage) return;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting) && !isFetchingNextPage) void fetchNextPage();
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [hasNextPage, isFetchingNextPage, fetchNextPage]);
  const mayCreate = hasChatPermission('manage_threads') && canOpenModal(CREATE_THREAD_MODAL);

  return (
    <div className="flex max-h-[min(70vh,520px)] w-[360px] flex-col" data-testid="browse-threads">
      <div className="flex items-center gap-2 border-b border-line px-4 py-3 dark:border-white/10">
        <MessagesSquare className="size-4 text-primary" aria-hidden />
        <h2 className="flex-1 text-sm font-bold">{t('Thread.Thread')}</h2>
        {mayCreate && (
          <button
            type="button"
            className="inline-flex items-center gap-1 rounded-lg bg-primary px-2.5 py-1 text-xs font-semibold text-white hover:bg-primary/90 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary"
            onClick={() => {
              onDone();
              openModal(CREATE_THREAD_MODAL, { chatId: parentId, withTask: false } satisfies CreateThreadRequest);
            }}
            data-testid="browse-create"
          >
            <Plus className="size-3.5" aria-hidden />
            {t('Thread.Create')}
          </button>
        )}
      </div>
      <div className="relative px-3 pt-3 pb-2">
        <Search className="pointer-events-none absolute start-5 top-1/2 mt-0.5 size-4 -translate-y-1/2 text-ink-3" aria-hidden />
        <input
          value={typed}
          onChange={(event) => setTyped(event.target.value)}
          placeholder={t('Thread.Search for thread')}
          aria-label={t('Thread.Search for thread')}
          className="w-full rounded-lg border border-line bg-surface-2 py-1.5 ps-8 pe-8 text-sm outline-none focus:border-primary dark:border-white/10 dark:bg-white/5"
          data-testid="browse-search"
        />
        {typed && (
          <button type="button" aria-label={t('Thread.cancel')} onClick={() => setTyped('')} className="absolute end-5 top-1/2 mt-0.5 -translate-y-1/2 text-ink-3 hover:text-ink">
            <X className="size-4" />
          </button>
        )}
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto px-1 pb-2">
        {query.isPending ? (
          <div role="status" aria-busy="true" aria-label={t('Thread.loading')}>
            {[0, 1, 2, 3].map((index) => (
              <Skeleton key={index} />
            ))}
          </div>
        ) : query.isError ? (
          <div role="alert" className="flex flex-col items-center gap-2 p-6 text-sm text-ink-3">
            {t('Thread.loadFailed')}
            <button type="button" onClick={() => void query.refetch()} className="font-semibold text-primary hover:underline">
              {t('Thread.retry')}
            </button>
          </div>
        ) : threads.length === 0 ? (
          <p className="p-6 text-center text-sm text-ink-3">{search ? t('Thread.noResults') : t('Thread.noThreads')}</p>
        ) : (
          <ul>
            {threads.map((thread) => (
              <BrowseRow
                key={idText(thread.id)}
                thread={thread}
                onOpen={() => {
                  selectThread(thread);
                  onDone();
                }}
              />
            ))}
          </ul>
        )}
        {isFetchingNextPage && <Skeleton />}
        <div ref={end} className="h-1" />
      </div>
    </div>
  );
}

/** The threads button of a group, case conversation or thread header, with its panel. */
export function ThreadsButton({ parentId }: { parentId: string }) {
  const { t, i18n } = useTranslation();
  const [open, setOpen] = useState(false);
  return (
    <Popover.Root open={open} onOpenChange={setOpen}>
      <Popover.Trigger className={HEADER_BUTTON} aria-pressed={open} title={t('Thread.browse')} aria-label={t('Thread.browse')} data-testid="threads-button">
        <MessagesSquare className="size-[18px]" />
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content dir={i18n.dir()} align="end" sideOffset={6} className="z-[60] overflow-hidden rounded-xl border border-line bg-white text-ink shadow-xl dark:border-white/10 dark:bg-[#26262c] dark:text-white/90">
          <Panel parentId={parentId} onDone={() => setOpen(false)} />
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
export default ThreadsButton;
