import { useQueryClient } from '@tanstack/react-query';
import { forwardRef, memo, useEffect, type ComponentPropsWithoutRef } from 'react';
import { prefetchTimeline } from '../model/messageTimeline';
import { useTranslation } from 'react-i18next';
import { CountBadge } from '../list/CountBadge';
import { useActiveConversation } from '../model/activeConversation';
import { idText, type Conversation } from '../model/types';
import { hasTask } from './rules';
import { useActiveThreadsQuery } from './threadQueries';
import { ThreadRowMenu } from './ThreadRowMenu';
import { selectThread } from './threadWrites';
import { preloadThreadPane } from './slots';

function RowSkeleton() {
  return (
    <div aria-hidden className="flex animate-pulse items-center gap-2 py-1.5 ps-3 pe-2.5">
      <span className="block h-2.5 flex-1 rounded bg-ink-3/15 dark:bg-white/10" />
    </div>
  );
}

interface RowProps extends Omit<ComponentPropsWithoutRef<'button'>, 'onSelect'> {
  thread: Conversation;
  selected: boolean;
  last: boolean;
}

const ThreadRow = forwardRef<HTMLButtonElement, RowProps>(function ThreadRow({ thread, selected, last, className = '', ...rest }, ref) {
  const { t } = useTranslation();
  const client = useQueryClient();
  const unread = thread.unread_count ?? 0;
  const mentions = thread.un_read_mentions_count ?? 0;
  return (
    <div className="relative ps-6">
      {/* The connector: a line down from the parent and a short arm into the row. */}
      <span aria-hidden className={`absolute start-3.5 top-0 w-px bg-line dark:bg-white/15 ${last ? 'h-1/2' : 'h-full'}`} />
      <span aria-hidden className="absolute start-3.5 top-1/2 h-px w-2 bg-line dark:bg-white/15" />
      <button
        ref={ref}
        type="button"
        {...rest}
        data-row
        data-testid="thread-row"
        data-id={idText(thread.id)}
        data-unread={unread}
        tabIndex={-1}
        aria-current={selected ? 'true' : undefined}
        onClick={() => {
          // The newest page is asked for before the view that shows it is drawn.
          prefetchTimeline(client, thread.id, 'thread');
          selectThread(thread);
        }}
        className={`relative flex w-full items-center gap-2 rounded-md py-1.5 ps-2.5 pe-2 text-start outline-none focus-visible:ring-2 focus-visible:ring-primary/70 ${
          selected ? 'bg-primary-soft text-primary dark:bg-primary/25 dark:text-white' : 'hover:bg-surface-2 dark:hover:bg-white/5'
        } ${className}`}
      >
        {unread > 0 && <span aria-hidden className="absolute inset-y-1.5 start-0 w-[3px] rounded-e-full bg-primary" />}
        <span dir="auto" data-testid="thread-title" className={`min-w-0 flex-1 truncate text-[12.5px] ${unread > 0 ? 'font-bold text-ink dark:text-white' : selected ? '' : 'text-ink-2 dark:text-white/75'}`}>
          {thread.name}
        </span>
        {hasTask(thread) && <span className="shrink-0 rounded bg-emerald-50 px-1 text-[10px] font-semibold text-emerald-700 dark:bg-emerald-400/15 dark:text-emerald-300">{t('Thread.taskBadge')}</span>}
        {mentions > 0 && (
          <span data-testid="thread-mention-badge" className="inline-flex h-[18px] shrink-0 items-center rounded-full bg-amber-100 px-1.5 text-[11px] font-semibold text-amber-700 dark:bg-amber-400/20 dark:text-amber-300">
            <span aria-hidden>@ {mentions}</span>
            <span className="sr-only">{t('Thread.mentions', { count: mentions })}</span>
          </span>
        )}
        <span data-testid="thread-unread">
          <CountBadge count={unread} label={t('Thread.unread', { count: unread })} />
        </span>
      </button>
    </div>
  );
});

/** One thread with its menu; redrawn only when the thread or its place changes, not with its parent's row. */
const ThreadItem = memo(function ThreadItem({ thread, selected, last }: { thread: Conversation; selected: boolean; last: boolean }) {
  return (
    <ThreadRowMenu thread={thread}>
      <ThreadRow thread={thread} selected={selected} last={last} />
    </ThreadRowMenu>
  );
});

/** The active threads under a parent that has threads; three skeleton rows while they load. */
export function ThreadRows({ parent }: { parent: Conversation }) {
  const { t } = useTranslation();
  const query = useActiveThreadsQuery(parent.id);
  const shown = (query.data?.length ?? 0) > 0;
  // Rows on screen: the thread view's code is fetched while nothing else is going on.
  useEffect(() => {
    if (!shown) return;
    if (typeof window.requestIdleCallback === 'function') {
      const handle = window.requestIdleCallback(preloadThreadPane, { timeout: 3000 });
      return () => window.cancelIdleCallback(handle);
    }
    const timer = setTimeout(preloadThreadPane, 1500);
    return () => clearTimeout(timer);
  }, [shown]);
  const activeThread = useActiveConversation((state) => (idText(parent.case_id as string) !== '' || parent.type === 'case' ? state.activeCaseThreadId : state.activeGroupThreadId));
  if (query.isPending) {
    return (
      <div data-testid="thread-rows-skeleton" role="status" aria-busy="true" aria-label={t('Thread.loading')} className="ps-6">
        <RowSkeleton />
        <RowSkeleton />
        <RowSkeleton />
      </div>
    );
  }
  const threads = query.data ?? [];
  if (threads.length === 0) return null;
  return (
    <div role="group" aria-label={t('Thread.threadsOf', { name: parent.name ?? '' })} data-testid="thread-rows" data-parent-id={idText(parent.id)}>
      {threads.map((thread, index) => (
        <ThreadItem key={idText(thread.id)} thread={thread} selected={activeThread === idText(thread.id)} last={index === threads.length - 1} />
      ))}
    </div>
  );
}
export default ThreadRows;
