// One SMS: sender, time and text. Its right-click menu belongs to the timeline (SmsMessageMenu).
import { memo } from 'react';
import { nameColor } from '../../foundation/ui/nameColor';
import type { SmsMessage } from './rules';

interface Props {
  message: SmsMessage;
  faded: boolean;
  unread: boolean;
  time: string;
}

export const SmsMessageRow = memo(function SmsMessageRow({ message, faded, unread, time }: Props) {
  const name = message.sender?.name ?? '';
  return (
    <article
      data-testid="sms-message"
      data-id={message.id}
      data-category={message.category}
      data-unread={unread || undefined}
      className={`mx-4 my-1 flex max-w-[720px] gap-3 rounded-2xl bg-white px-4 py-2.5 shadow-sm dark:bg-[#26262c] ${faded ? 'opacity-55' : ''}`}
    >
      <span aria-hidden className="mt-0.5 flex size-8 shrink-0 items-center justify-center rounded-full text-xs font-bold text-white" style={{ background: nameColor(name) }}>
        {name.trim().charAt(0)}
      </span>
      <div className="min-w-0 flex-1">
        <div className="flex items-baseline gap-2">
          <span className="truncate text-sm font-bold" data-testid="sms-sender">
            {name}
          </span>
          <time className="ms-auto shrink-0 text-[11px] text-ink-3 tabular-nums dark:text-white/50" dateTime={message.created_at}>
            {time}
          </time>
        </div>
        <p dir="auto" className="mt-0.5 text-sm leading-relaxed break-words whitespace-pre-wrap" data-testid="sms-text">
          {message.message}
        </p>
      </div>
    </article>
  );
});
