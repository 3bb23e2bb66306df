// A group's messages, oldest first: day separators, the "New messages" line, older pages at the
// top, and read marking (the newest seen message every 100 ms; the whole group at the bottom).
import { useQueryClient } from '@tanstack/react-query';
import { Fragment, useEffect, useLayoutEffect, useMemo, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useCalendarPreference } from '../../foundation/preferences/calendar';
import { dayLabel } from '../../foundation/preferences/dayLabel';
import { Spinner } from '../../foundation/ui/Spinner';
import { reportSmsReadAll } from '../../realtime/outbound';
import { useSession } from '../../session/session';
import { useContactsFilter } from './contactsFilter';
import { oldestFirst, setLocalUnread, useMarkSmsRead, useSmsContacts, useSmsMessages } from './queries';
import { groupUnread, newerId, senderIdsParam, unreadAfter, type SmsGroup, type SmsMessage, type SmsSessionFields } from './rules';
import { SmsMessageMenu } from './SmsMessageMenu';
import { SmsMessageRow } from './SmsMessageRow';

const BOTTOM_SLACK_PX = 20;
const REPORT_EVERY_MS = 100;

const dayKey = (iso: string | undefined) => (iso ? iso.slice(0, 10) : '');

export function SmsTimeline({ group, seesAll }: { group: SmsGroup; seesAll: boolean }) {
  const { t, i18n } = useTranslation();
  const client = useQueryClient();
  const { session, isLegal } = useSession();
  const fields = session as SmsSessionFields | undefined;
  const filter = useContactsFilter((state) => state.on);
  const contacts = useSmsContacts();
  const senderIds = senderIdsParam(contacts.data, filter);
  // With the filter on, the request waits for the contact ids it must carry.
  const pages = useSmsMessages(group, senderIds);
  const messages = useMemo(() => oldestFirst(pages.data), [pages.data]);
  const linkedSenders = useMemo(() => new Set((contacts.data ?? []).filter((c) => c.linked_at).map((c) => String(c.id))), [contacts.data]);
  const showHijri = useCalendarPreference((state) => state.showHijri);
  const markRead = useMarkSmsRead();
  const unread = groupUnread(fields?.unread_sms_by_category, group.category, filter);

  // The "New messages" line sits before the first unread message as the group opened.
  const firstUnreadId = useRef<string | null | undefined>(undefined);
  if (firstUnreadId.current === undefined && pages.data) firstUnreadId.current = messages.find((message) => !message.read)?.id ?? null;

  const scroller = useRef<HTMLDivElement>(null);
  const landed = useRef(false);
  const heightBefore = useRef<number | null>(null);

  // Opening lands at the newest message; an older page keeps what was on screen in place.
  useLayoutEffect(() => {
    const box = scroller.current;
    if (!box || !messages.length) return;
    if (!landed.current) {
      landed.current = true;
      box.scrollTop = box.scrollHeight;
      return;
    }
    if (heightBefore.current !== null) {
      box.scrollTop += box.scrollHeight - heightBefore.current;
      heightBefore.current = null;
    }
  }, [messages]);

  // Read marking: candidates from the observer, the newest reported every 100 ms.
  const candidate = useRef<string | null>(null);
  const reported = useRef<string | null>(null);
  const list = useRef<SmsMessage[]>(messages);
  list.current = messages;
  useEffect(() => {
    const timer = setInterval(() => {
      const id = candidate.current;
      if (!id || !newerId(id, reported.current)) return;
      reported.current = id;
      reportSmsReadAll({ smsMessageId: id, category: group.category });
      setLocalUnread(client, group.category, unreadAfter(list.current, id));
    }, REPORT_EVERY_MS);
    return () => clearInterval(timer);
  }, [client, group.category]);
  useEffect(() => {
    const box = scroller.current;
    if (!box) return;
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          const id = (entry.target as HTMLElement).dataset.id;
          if (entry.isIntersecting && id && newerId(id, candidate.current)) candidate.current = id;
        }
      },
      { root: box, threshold: 0.1 },
    );
    for (const node of box.querySelectorAll<HTMLElement>('[data-testid="sms-message"][data-unread="true"]')) observer.observe(node);
    return () => observer.disconnect();
  }, [messages]);

  const unreadRef = useRef(unread);
  unreadRef.current = unread;
  const onScroll = () => {
    const box = scroller.current;
    if (!box) return;
    if (box.scrollTop < 80 && pages.hasNextPage && !pages.isFetchingNextPage) {
      heightBefore.current = box.scrollHeight;
      void pages.fetchNextPage();
    }
    if (box.scrollHeight - box.scrollTop - box.clientHeight <= BOTTOM_SLACK_PX && unreadRef.current > 0 && !markRead.isPending) markRead.mutate({ group, resetPages: false });
  };

  const timeFormat = useMemo(() => new Intl.DateTimeFormat(i18n.language === 'ar' ? 'ar-SA-u-nu-latn' : 'en-GB', { hour: '2-digit', minute: '2-digit' }), [i18n.language]);

  if (pages.isPending) {
    return (
      <div className="flex flex-1 items-center justify-center" data-testid="sms-timeline-loading">
        <Spinner className="size-6 text-primary" label={t('general.loading')} />
      </div>
    );
  }
  if (pages.isError && !pages.data) {
    return (
      <div className="flex flex-1 flex-col items-center justify-center gap-3 text-sm text-ink-3">
        {t('SMS.loadFailed')}
        <button type="button" onClick={() => void pages.refetch()} className="rounded-lg bg-primary px-4 py-1.5 font-semibold text-white">
          {t('SMS.Retry')}
        </button>
      </div>
    );
  }
  if (!messages.length) {
    return (
      <div className="flex flex-1 items-center justify-center p-8 text-sm text-ink-3" data-testid="sms-empty">
        {t('SMS.No synced SMS message yet')}
      </div>
    );
  }
  return (
    <SmsMessageMenu messages={messages} seesAll={seesAll} linkedSenders={linkedSenders} legal={isLegal}>
      <div ref={scroller} onScroll={onScroll} className="min-h-0 flex-1 overflow-y-auto py-3" data-testid="sms-timeline" role="log" aria-live="polite">
        {pages.isFetchingNextPage && <p className="py-2 text-center text-xs text-ink-3">{t('SMS.loadingOlder')}</p>}
        {messages.map((message, index) => {
          const day = dayKey(message.created_at);
          const newDay = index === 0 || day !== dayKey(messages[index - 1].created_at);
          const date = message.created_at ? new Date(message.created_at) : undefined;
          return (
            <Fragment key={message.id}>
              {newDay && date && !Number.isNaN(date.getTime()) && (
                <div role="separator" className="my-3 flex justify-center" data-testid="sms-day">
                  <span className="rounded-full bg-white px-3 py-0.5 text-[11px] font-semibold text-ink-3 shadow-sm dark:bg-[#26262c]">{dayLabel(date, i18n.language, showHijri)}</span>
                </div>
              )}
              {firstUnreadId.current === message.id && (
                <div role="separator" className="mx-4 my-2 flex items-center gap-2 text-[11px] font-bold text-primary" data-testid="sms-new-line">
                  <span className="h-px flex-1 bg-primary/40" />
                  {t('SMS.New messages')}
                  <span className="h-px flex-1 bg-primary/40" />
                </div>
              )}
              <SmsMessageRow
                message={message}
                unread={!message.read}
                faded={group.category === 'ALL' && message.category !== 'UNCLASSIFIED'}
                time={date && !Number.isNaN(date.getTime()) ? timeFormat.format(date) : ''}
              />
            </Fragment>
          );
        })}
      </div>
    </SmsMessageMenu>
  );
}
