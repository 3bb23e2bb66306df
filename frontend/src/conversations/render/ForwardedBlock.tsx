import { Forward } from 'lucide-react';
import type { ForwardedFrom } from '../model/types';
import { messageDate } from './grouping';
import { MessageAttachments } from './MessageAttachments';
import { MessageContent } from './MessageContent';
import { openForwardOrigin } from './navigation';
import { blockTime, type RowLanguage } from './times';
import type { RowT } from './useRowLocale';

interface Props {
  forwarded: ForwardedFrom;
  t: RowT;
  language: RowLanguage;
  showHijri: boolean;
}

export function ForwardedBlock({ forwarded, t, language, showHijri }: Props) {
  const date = messageDate(forwarded);
  const origin = forwarded.thread?.name || forwarded.chat?.name || '';
  const time = date ? blockTime(date, new Date(), { language, showHijri, yesterday: (value) => t('Chat.yesterdayAt', { time: value }) }) : '';
  return (
    <div className="mt-0.5 max-w-[600px] border-s-[3px] border-line ps-3 dark:border-white/15" data-testid="forwarded-block">
      <p className="flex items-center gap-1 text-xs font-medium text-ink-3 dark:text-zinc-400">
        <Forward size={13} aria-hidden className="rtl:-scale-x-100" />
        {t('Chat.Forwarded')}
      </p>
      <MessageAttachments attachments={forwarded.attachments} t={t} />
      <MessageContent content={forwarded.content} />
      {origin || time ? (
        <button
          type="button"
          onClick={() => openForwardOrigin(forwarded)}
          title={t('Chat.jumpToOrigin')}
          className="mt-0.5 inline-flex max-w-full items-center gap-1.5 text-xs text-ink-3 hover:text-primary hover:underline dark:text-zinc-400"
        >
          <span className="truncate font-medium [unicode-bidi:plaintext] ltr:text-left rtl:text-right">{origin}</span>
          {origin && time ? <span aria-hidden>·</span> : null}
          <span className="shrink-0">{time}</span>
        </button>
      ) : null}
    </div>
  );
}
