// The inbox's lists, what is shown of them, and the backfill that runs when the set of
// connected channels changes.
import { useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { useInboxState } from './inboxState';
import { channelFailure, useBackfill, useChannels, useConversationPages } from './queries';
import { backfillDue, failureText, mergePages, shownConversations, tabCounts } from './rules';

export function useInboxData() {
  const { t } = useTranslation();
  const channels = useChannels();
  const active = useConversationPages(null);
  const archived = useConversationPages('archived');
  const readFilter = useInboxState((state) => state.readFilter);
  const hidden = useInboxState((state) => state.hidden);
  const lastSignature = useInboxState((state) => state.lastSignature);
  const backfill = useBackfill();

  const activeList = useMemo(() => mergePages(active.data?.pages), [active.data]);
  const archivedList = useMemo(() => mergePages(archived.data?.pages), [archived.data]);
  const shown = useMemo(() => shownConversations(activeList, archivedList, readFilter, hidden), [activeList, archivedList, readFilter, hidden]);
  const counts = useMemo(() => tabCounts(activeList, archivedList), [activeList, archivedList]);

  const due = backfillDue({ channelsLoaded: channels.isSuccess, channels: channels.data ?? [], activeLoading: active.isPending, lastSignature });
  const { mutate: runBackfill } = backfill;
  useEffect(() => {
    if (due === null) return;
    // Remembered before the request, so one change of channels imports once.
    useInboxState.getState().setBackfill(due, null);
    runBackfill(undefined, {
      onError: (error) => useInboxState.getState().setBackfill(due, failureText(channelFailure(error), t('Channels.noKindPermission'), t('Channels.backfillFailed'))),
    });
  }, [due, runBackfill, t]);

  const paged = readFilter === 'archived' ? archived : active;
  return { channels, active, archived, paged, shown, counts, activeList, archivedList };
}
