import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { ChatMessage } from '../model/types';
import { arrivalAnnouncement, arrivalsSince, BURST_QUIET_MS, newestKeyOf } from './arrivals';

/**
 * The polite live region of the timeline. The message list itself is not live (virtual rows come
 * and go while scrolling); new messages of others are gathered until the burst is quiet and then
 * said once.
 */
export function ArrivalAnnouncer({ messages, memberId }: { messages: readonly ChatMessage[]; memberId: string }) {
  const { t } = useTranslation();
  const [said, setSaid] = useState('');
  const newest = useRef<string | undefined>(undefined);
  const burst = useRef<ChatMessage[]>([]);
  const timer = useRef<number | undefined>(undefined);

  useEffect(() => {
    const arrived = arrivalsSince(newest.current, messages, memberId);
    newest.current = newestKeyOf(messages);
    if (!arrived.length) return;
    burst.current = [...burst.current, ...arrived];
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => {
      setSaid(arrivalAnnouncement(burst.current, t));
      burst.current = [];
    }, BURST_QUIET_MS);
  }, [messages, memberId, t]);

  useEffect(() => () => window.clearTimeout(timer.current), []);

  return (
    <div role="status" aria-live="polite" aria-atomic="true" className="sr-only" data-testid="arrival-announcer">
      {said}
    </div>
  );
}
