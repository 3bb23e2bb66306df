// The inbox column: header, select bar, rows with "Load more", and the empty states.
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../foundation/shell/toast';
import { Spinner } from '../../foundation/ui/Spinner';
import { readListWidth, writeListWidth } from '../list/listWidth';
import { ResizeHandle } from '../list/ResizeHandle';
import { InboxHeader } from './InboxHeader';
import { InboxRow } from './InboxRow';
import { useInboxState } from './inboxState';
import { channelFailure, useBulkAction, type BulkAction } from './queries';
import { conversationName, failureText } from './rules';
import { SelectBar } from './SelectBar';
import type { useInboxData } from './useInboxData';

type Data = ReturnType<typeof useInboxData>;

function Centered({ children, testId }: { children: React.ReactNode; testId: string }) {
  return (
    <div className="flex flex-col items-center gap-2 px-4 py-10 text-center text-sm text-ink-2 dark:text-white/60" data-testid={testId}>
      {children}
    </div>
  );
}

export function InboxList({ data }: { data: Data }) {
  const { t } = useTranslation();
  const [width, setWidth] = useState(readListWidth);
  const state = useInboxState();
  const bulk = useBulkAction();
  const pending = useRef(false);
  const { channels, active, paged, shown, counts } = data;
  const channelCount = channels.data?.length ?? 0;

  /** One bulk request at a time; what arrives meanwhile is ignored. */
  const apply = (action: BulkAction, ids: string[], fromSelection: boolean) => {
    if (pending.current || ids.length === 0) return;
    pending.current = true;
    bulk.mutate(
      { action, ids },
      {
        onSuccess: (result) => {
          if (fromSelection) toast.success(t('Channels.appliedTo', { count: Number(result?.affected) || 0 }));
          const open = useInboxState.getState().openId;
          if (open && ids.includes(open) && action !== 'mark_read') state.open(null);
          if (fromSelection) state.setSelectMode(false);
        },
        onError: (error) => toast.error(failureText(channelFailure(error), t('Channels.noKindPermission'), t('Channels.applyFailed'))),
        onSettled: () => {
          pending.current = false;
        },
      },
    );
  };

  const copy = (preview: string) => {
    void navigator.clipboard?.writeText(preview).then(
      () => toast.success(t('Channels.copied')),
      () => toast.error(t('Channels.applyFailed')),
    );
  };

  const body = () => {
    if (paged.isPending) return <Centered testId="inbox-loading"><Spinner className="size-5" />{t('Channels.loading')}</Centered>;
    if (paged.isError) return <Centered testId="inbox-failed">{t('Channels.loadFailed')}</Centered>;
    if (channels.isSuccess && channelCount === 0)
      return (
        <Centered testId="inbox-no-channels">
          <p className="font-semibold text-ink dark:text-white">{t('Channels.noConversationsTitle')}</p>
          <p>{t('Channels.noConversationsText')}</p>
          <button type="button" className="mt-2 rounded-xl bg-primary px-4 py-2 text-sm font-semibold text-white hover:bg-primary-hover" onClick={() => state.setDialog('add')}>
            {t('Channels.connectChannel')}
          </button>
        </Centered>
      );
    if (data.activeList.length === 0 && data.archivedList.length === 0)
      return (
        <Centered testId="inbox-waiting">
          <p className="font-semibold text-ink dark:text-white">{t('Channels.waitingTitle', { count: channelCount })}</p>
          <p>{t('Channels.waitingText')}</p>
          <button type="button" className="mt-2 rounded-xl border border-line px-4 py-2 text-sm font-semibold hover:bg-surface-2 dark:border-white/15 dark:hover:bg-white/10" onClick={() => state.setDialog('connected')}>
            {t('Channels.viewConnected')}
          </button>
          {state.backfillError && <p role="alert" className="text-destructive">{state.backfillError}</p>}
        </Centered>
      );
    return (
      <>
        {shown.map((conversation) => {
          const id = String(conversation.id);
          return (
            <InboxRow
              key={id}
              conversation={conversation}
              selected={state.openId === id}
              selectMode={state.selectMode}
              checked={state.selected.has(id)}
              onOpen={() => state.open(id)}
              onCheck={(on) => {
                const next = new Set(state.selected);
                if (on) next.add(id);
                else next.delete(id);
                state.setSelected(next);
              }}
              onAction={(action) => apply(action, [id], false)}
              onCopy={() => copy(conversation.last_message_preview || conversationName(conversation))}
            />
          );
        })}
        {paged.hasNextPage && (
          <button
            type="button"
            data-testid="inbox-load-more"
            disabled={paged.isFetchingNextPage}
            onClick={() => void paged.fetchNextPage()}
            className="mx-auto my-2 flex items-center gap-2 rounded-lg px-3 py-1.5 text-xs font-semibold text-primary hover:bg-primary-soft disabled:opacity-60 dark:text-[#9db4ff]"
          >
            {paged.isFetchingNextPage && <Spinner className="size-3.5" />}
            {t('Channels.loadMore')}
          </button>
        )}
      </>
    );
  };

  return (
    <aside
      data-testid="channels-inbox"
      style={{ width }}
      className="relative flex h-full shrink-0 flex-col border-e border-line bg-white dark:border-white/10 dark:bg-[#1f1f24]"
    >
      <InboxHeader channelCount={channelCount} counts={counts} />
      {state.selectMode && <SelectBar shown={shown} busy={bulk.isPending} onApply={(action, ids) => apply(action, ids, true)} />}
      <div className="min-h-0 flex-1 overflow-y-auto overscroll-contain px-2 py-1.5" role="group" aria-label={t('Channels.title')} aria-busy={active.isFetching || undefined}>
        {body()}
      </div>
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
