import { forwardRef, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Virtuoso, type ScrollerProps, type VirtuosoHandle } from 'react-virtuoso';
import { useQueryClient } from '@tanstack/react-query';
import { afterRealtimeEvents } from '../live/afterEvents';
import { timelineQuery, useTimelineQuery, type TimelineSource } from '../model/messageTimeline';
import { firstUnreadMessage, isUnreadFor, visibleMessages } from '../model/timeline';
import { idText, type ChatMessage, type Conversation, type ConversationChatType } from '../model/types';
import { smoothScroll } from '../../foundation/ui/motion';
import { Spinner } from '../../foundation/ui/Spinner';
import { ArrivalAnnouncer } from './ArrivalAnnouncer';
import { FloatingButtons } from './FloatingButtons';
import { TimelineEmpty, TimelineError, TimelineSkeleton } from './TimelineStates';
import { useHoldLanding } from './useHoldLanding';
import { useJumpToMessage } from './useJumpToMessage';
import { useReadReporting } from './useReadReporting';
import { followTimelineKeys, parkRowControls } from './timelineKeys';
import { FIRST_INDEX_BASE, nextFirstItemIndex, unreadButtonIndex } from './timelineRules';

const AT_BOTTOM_PX = 30;
const SETTLE_MS = 700;

export interface TimelineRowProps {
  message: ChatMessage;
  previous: ChatMessage | undefined;
  firstUnread: ChatMessage | undefined;
  highlighted: boolean;
}

interface Props {
  conversationId: string;
  chatType: ConversationChatType;
  conversation: Conversation | undefined;
  memberId: string;
  renderRow: (props: TimelineRowProps) => ReactNode;
  /** Where the pages come from: a conversation's or a thread's cursor. */
  source?: TimelineSource;
  /** Drawn above the oldest message once no older page remains (a thread's opening block). */
  top?: ReactNode;
}

interface TimelineContext {
  top?: ReactNode;
  hasOlder: boolean;
  olderFailed: boolean;
  /** Whether the marker is in the scroll area's view: its spinner turns only then. */
  markerInView: boolean;
  setMarker: (element: HTMLDivElement | null) => void;
  retryOlder: () => void;
  label: string;
  failedLabel: string;
  retryLabel: string;
}

/**
 * Sits above the oldest message while older pages remain; fully visible, it asks for the next
 * one. After a failed page it shows the error with Retry in the same place.
 */
function OlderMarker({ context }: { context?: TimelineContext }) {
  if (!context?.hasOlder) return context?.top ? <>{context.top}</> : <div className="h-4" />;
  return (
    <div ref={context.setMarker} className="flex h-12 items-center justify-center gap-3 text-ink-3" data-testid="older-marker" data-failed={context.olderFailed || undefined}>
      {context.olderFailed ? (
        <div role="alert" className="flex items-center gap-3 text-sm" data-testid="older-error">
          <span>{context.failedLabel}</span>
          <button type="button" onClick={context.retryOlder} className="rounded-md border border-line px-2 py-0.5 text-xs font-semibold text-primary hover:bg-primary-soft dark:border-white/10">
            {context.retryLabel}
          </button>
        </div>
      ) : (
        <span role="status" aria-label={context.label}>
          {/* Out of view the spinner is left out: a turning one keeps the page drawing frames, and
              every keypress then waits for the next of them. */}
          {context.markerInView ? <Spinner className="size-5 text-primary" /> : <span className="block size-5" />}
        </span>
      )}
    </div>
  );
}

const TimelineFooter = () => <div className="h-3" />;

/** The scroll area takes focus, so arrows and Page Up/Down scroll the messages. */
const TimelineScroller = forwardRef<HTMLDivElement, ScrollerProps>(function TimelineScroller({ style, children, ...rest }, ref) {
  return (
    <div {...rest} ref={ref} style={style} tabIndex={0} className="outline-none focus-visible:ring-2 focus-visible:ring-primary/40 focus-visible:ring-inset">
      {children}
    </div>
  );
});

const TIMELINE_COMPONENTS = { Header: OlderMarker, Footer: TimelineFooter, Scroller: TimelineScroller };

const keyOf = (message: ChatMessage) => idText(message.id) || `temp:${message.temp_id ?? ''}`;

/**
 * The virtualized list of one conversation: only rows near the viewport are in the document;
 * older pages are prepended by moving Virtuoso's first index back, so nothing jumps.
 */
export function MessageTimeline({ conversationId, chatType, conversation, memberId, renderRow, source = 'chat', top }: Props) {
  const { t } = useTranslation();
  const query = useTimelineQuery(conversationId, source);
  const { data, hasNextPage, isFetchingNextPage, isFetchNextPageError, fetchNextPage, isPending, isError, refetch } = query;
  const messages = useMemo(() => visibleMessages(data), [data]);
  const keys = useMemo(() => messages.map(keyOf), [messages]);
  const virtuoso = useRef<VirtuosoHandle>(null);
  const [scroller, setScroller] = useState<HTMLElement | null>(null);

  // Prepends move the first index back by the count that appeared above the old first row.
  const firstIndex = useRef({ index: FIRST_INDEX_BASE, key: undefined as string | undefined });
  const firstItemIndex = useMemo(() => {
    const next = nextFirstItemIndex(firstIndex.current.index, firstIndex.current.key, keys);
    firstIndex.current = { index: next, key: keys[0] };
    return next;
  }, [keys]);

  // First unread: on first show, then whenever the newest message changes while there is none.
  const [firstUnread, setFirstUnread] = useState<ChatMessage | undefined>(undefined);
  const firstUnreadSettled = useRef(false);
  const newestKey = keys[keys.length - 1];
  useEffect(() => {
    if (messages.length === 0) return;
    if (firstUnreadSettled.current && firstUnread) return;
    firstUnreadSettled.current = true;
    const found = firstUnreadMessage(messages, memberId);
    if (found) setFirstUnread(found);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only the newest message matters here
  }, [newestKey, memberId]);

  const atBottom = useRef(true);
  const jumpedAway = useRef(false);
  const jumpedAt = useRef(0);
  const [showAtBottom, setShowAtBottom] = useState(true);
  const dividerScrolled = useRef(false);
  const reading = useReadReporting({ conversationId, chatType, conversation, messages, memberId });

  // Stick to the bottom (or to the divider, once) while the member is there.
  const dividerKey = firstUnread ? keyOf(firstUnread) : undefined;
  useLayoutEffect(() => {
    if (!atBottom.current || jumpedAway.current || messages.length === 0) return;
    const dividerIndex = dividerKey ? keys.indexOf(dividerKey) : -1;
    if (dividerIndex >= 0 && !dividerScrolled.current) {
      dividerScrolled.current = true;
      virtuoso.current?.scrollToIndex({ index: dividerIndex, align: 'start', behavior: 'auto' });
      return;
    }
    virtuoso.current?.scrollToIndex({ index: messages.length - 1, align: 'end', behavior: 'auto' });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [messages.length, dividerKey]);
  useHoldLanding(scroller, () => {
    if (jumpedAway.current || messages.length === 0) return;
    const dividerIndex = dividerKey ? keys.indexOf(dividerKey) : -1;
    if (dividerIndex >= 0) virtuoso.current?.scrollToIndex({ index: dividerIndex, align: 'start', behavior: 'auto' });
    else virtuoso.current?.scrollToIndex({ index: messages.length - 1, align: 'end', behavior: 'auto' });
  });

  // The member's own new message brings the view to the bottom, wherever it was.
  const newest = messages[messages.length - 1];
  const sentKey = newest && idText(newest.id) === '' && newest.temp_id && idText(newest.sender_id) === memberId ? keyOf(newest) : undefined;
  const lastSentKey = useRef<string | undefined>(undefined);
  useLayoutEffect(() => {
    if (!sentKey || lastSentKey.current === sentKey) return;
    lastSentKey.current = sentKey;
    atBottom.current = true;
    jumpedAway.current = false;
    dividerScrolled.current = true;
    const last = messages.length - 1;
    virtuoso.current?.scrollToIndex({ index: last, align: 'end', behavior: 'auto' });
    // Rows between here and the bottom are measured only once drawn: settle on the next frame.
    requestAnimationFrame(() => virtuoso.current?.scrollToIndex({ index: last, align: 'end', behavior: 'auto' }));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [sentKey]);

  // At the bottom, growth (new rows, images that finish loading) keeps the newest row in view,
  // except while the first jump to the "New messages" divider is still due.
  const followOutput = useCallback(
    (isAtBottom: boolean) => (isAtBottom && !jumpedAway.current && !(dividerKey && !dividerScrolled.current) ? 'auto' : false),
    [dividerKey],
  );

  // The marker only asks for pages once the first positioning is over: before that the list
  // is briefly drawn from its top and the marker would be "visible" without anyone scrolling.
  // It is over once the view reached its bottom, or as soon as the member scrolls by hand.
  const [armed, setArmed] = useState(false);
  useEffect(() => {
    if (!scroller || armed) return;
    const arm = () => setArmed(true);
    const events = ['wheel', 'touchmove', 'keydown', 'pointerdown'] as const;
    events.forEach((name) => scroller.addEventListener(name, arm, { passive: true }));
    return () => events.forEach((name) => scroller.removeEventListener(name, arm));
  }, [scroller, armed]);

  const onAtBottom = useCallback(
    (value: boolean) => {
      // Really at the bottom: scrolled there, or everything fits without scrolling.
      if (value && scroller && (scroller.scrollTop > 0 || scroller.scrollHeight <= scroller.clientHeight + 1)) setArmed(true);
      // Reaching the bottom by hand ends a jump's hold on the position.
      if (value && jumpedAway.current && performance.now() - jumpedAt.current > SETTLE_MS + 100) jumpedAway.current = false;
      atBottom.current = value && !jumpedAway.current;
      setShowAtBottom(value);
      if (value) reading.reportNewest();
    },
    [reading, scroller],
  );

  const { highlighted, jumping, cancelJump } = useJumpToMessage({
    conversationId,
    chatType,
    messages,
    hasNextPage: !!hasNextPage,
    isFetching: isFetchingNextPage || isPending,
    pageFailed: isFetchNextPageError,
    loadOlder: () => void fetchNextPage(),
    scrollTo: (index) => {
      // Leaving the bottom on purpose: growth must not pull the view back down meanwhile.
      atBottom.current = false;
      jumpedAway.current = true;
      jumpedAt.current = performance.now();
      virtuoso.current?.scrollToIndex({ index, align: 'center', behavior: smoothScroll() });
      // A smooth scroll over rows not yet measured can land short; settle it once they are.
      window.setTimeout(() => virtuoso.current?.scrollToIndex({ index, align: 'center', behavior: 'auto' }), SETTLE_MS);
    },
  });

  // While the member stays at the bottom every new message counts as read, also one that came
  // without a receipt for the member (never watched as unread).
  useEffect(() => {
    if (showAtBottom && !jumpedAway.current) reading.reportNewest();
  }, [newestKey, showAtBottom, reading]);
  // Messages that arrive while the member is at the bottom are reported with their own batch, from
  // the cache, so the view redraws once for both (the effect above then finds nothing new).
  const client = useQueryClient();
  const atBottomNow = useRef(showAtBottom);
  atBottomNow.current = showAtBottom;
  useEffect(() => {
    let seen: unknown;
    return afterRealtimeEvents(() => {
      const cached = client.getQueryData(timelineQuery(conversationId, source).queryKey);
      // Batches that left this timeline alone change nothing to report.
      if (cached === seen) return;
      seen = cached;
      if (atBottomNow.current && !jumpedAway.current) reading.reportNewestOf(visibleMessages(cached));
    });
  }, [client, conversationId, source, reading]);

  // The older-page marker asks for a page when it comes wholly into the scroll area, and again
  // after a page arrived while it is still there. A failed page is not asked again until the
  // marker leaves and comes back, or the member presses Retry.
  const [markerEl, setMarkerEl] = useState<HTMLDivElement | null>(null);
  const paging = useRef({ visible: false, fetching: false, failed: false, hasOlder: false, fetchNextPage });
  paging.current = { ...paging.current, fetching: isFetchingNextPage, failed: isFetchNextPageError, hasOlder: !!hasNextPage, fetchNextPage };
  /** `afterFailure`: the marker came back into view, or Retry was pressed. */
  const requestOlder = useCallback((afterFailure: boolean) => {
    const state = paging.current;
    if (!state.hasOlder || state.fetching || (state.failed && !afterFailure)) return;
    void state.fetchNextPage();
  }, []);
  useEffect(() => {
    if (!markerEl || !scroller || !armed) return;
    const observer = new IntersectionObserver(
      (entries) => {
        const entry = entries[entries.length - 1];
        if (!entry) return;
        const visible = entry.intersectionRatio >= 0.99;
        const entered = visible && !paging.current.visible;
        paging.current.visible = visible;
        if (entered) requestOlder(true);
      },
      { root: scroller, threshold: [0.99] },
    );
    observer.observe(markerEl);
    return () => observer.disconnect();
  }, [markerEl, scroller, armed, requestOlder]);
  const [markerInView, setMarkerInView] = useState(true);
  useEffect(() => {
    if (!markerEl || !scroller) return;
    const observer = new IntersectionObserver(
      (entries) => {
        const entry = entries[entries.length - 1];
        if (entry) setMarkerInView(entry.isIntersecting);
      },
      { root: scroller },
    );
    observer.observe(markerEl);
    return () => observer.disconnect();
  }, [markerEl, scroller]);
  const pageCount = data?.pages.length ?? 0;
  useEffect(() => {
    if (paging.current.visible && armed) requestOlder(false);
  }, [pageCount, armed, requestOlder]);
  const retryOlder = useCallback(() => requestOlder(true), [requestOlder]);

  useEffect(() => reading.observeIn(scroller), [reading, scroller]);
  useEffect(() => (scroller ? followTimelineKeys(scroller) : undefined), [scroller]);
  useEffect(() => (scroller ? parkRowControls(scroller) : undefined), [scroller]);

  const unread = conversation?.unread_count ?? 0;
  const scrollToUnread = () => virtuoso.current?.scrollToIndex({ index: unreadButtonIndex(unread, messages.length), align: 'start', behavior: smoothScroll() });
  const scrollToBottom = () => virtuoso.current?.scrollToIndex({ index: messages.length - 1, align: 'end', behavior: smoothScroll() });

  if (isPending) return <TimelineSkeleton />;
  if (isError && messages.length === 0) return <TimelineError onRetry={() => void refetch()} />;
  if (messages.length === 0)
    return top ? (
      <div className="min-h-0 flex-1 overflow-y-auto">
        {top}
        <TimelineEmpty />
      </div>
    ) : (
      <TimelineEmpty />
    );

  return (
    <div className="relative min-h-0 flex-1" data-testid="message-timeline" data-first-unread={dividerKey ?? ''} data-loaded={messages.length} data-has-older={hasNextPage ? 'true' : 'false'}>
      <Virtuoso<ChatMessage, TimelineContext>
        ref={virtuoso}
        scrollerRef={(element) => setScroller(element instanceof HTMLElement ? element : null)}
        className="h-full [overflow-anchor:none]"
        data={messages}
        firstItemIndex={firstItemIndex}
        initialTopMostItemIndex={{ index: messages.length - 1, align: 'end' }}
        computeItemKey={(_index, message) => keyOf(message)}
        atBottomThreshold={AT_BOTTOM_PX}
        followOutput={followOutput}
        atBottomStateChange={onAtBottom}
        increaseViewportBy={{ top: 600, bottom: 400 }}
        role="log"
        aria-label={t('Chat.pane.timeline')}
        // Rows mount and unmount while scrolling; arrivals are spoken by the announcer instead.
        aria-live="off"
        context={{
          top,
          hasOlder: !!hasNextPage,
          olderFailed: isFetchNextPageError && !isFetchingNextPage,
          markerInView,
          setMarker: setMarkerEl,
          retryOlder,
          label: t('Chat.pane.loadingOlder'),
          failedLabel: t('Chat.pane.olderFailed'),
          retryLabel: t('Chat.pane.retry'),
        }}
        components={TIMELINE_COMPONENTS}
        itemContent={(index, message) => {
          const position = index - firstItemIndex;
          const key = keyOf(message);
          return (
            <div
              ref={isUnreadFor(message, memberId) ? reading.watch : undefined}
              data-message-key={key}
              data-testid="timeline-message"
              data-message-id={idText(message.id)}
              role="article"
              tabIndex={-1}
              data-highlighted={highlighted === key || undefined}
              className="relative outline-none focus-visible:ring-2 focus-visible:ring-focus focus-visible:ring-inset"
            >
              {renderRow({ message, previous: position > 0 ? messages[position - 1] : undefined, firstUnread, highlighted: highlighted === key })}
            </div>
          );
        }}
      />
      <ArrivalAnnouncer messages={messages} memberId={memberId} />
      <FloatingButtons
        unread={unread}
        atBottom={showAtBottom}
        jumping={jumping}
        onUnread={scrollToUnread}
        onBottom={scrollToBottom}
        onCancelJump={cancelJump}
      />
    </div>
  );
}
