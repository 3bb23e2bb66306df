import { useTranslation } from 'react-i18next';
import { AlertTriangle, MessagesSquare } from 'lucide-react';

const widths = ['w-2/5', 'w-3/5', 'w-1/3', 'w-1/2', 'w-2/3', 'w-1/4'];

/** Placeholder rows while the newest page loads. */
export function TimelineSkeleton() {
  return (
    <div className="flex min-h-0 flex-1 flex-col justify-end gap-5 overflow-hidden px-6 py-5" aria-busy="true" data-testid="timeline-skeleton">
      {widths.map((width, index) => (
        <div key={index} className="flex animate-pulse items-start gap-3">
          <div className="size-10 shrink-0 rounded-full bg-line dark:bg-white/10" />
          <div className="flex flex-1 flex-col gap-2">
            <div className="h-3 w-28 rounded bg-line dark:bg-white/10" />
            <div className={`h-3 ${width} rounded bg-line/80 dark:bg-white/5`} />
          </div>
        </div>
      ))}
    </div>
  );
}

export function TimelineEmpty() {
  const { t } = useTranslation();
  return (
    <div className="flex min-h-0 flex-1 flex-col items-center justify-center gap-2 p-8 text-center" data-testid="timeline-empty">
      <div className="mb-2 flex size-14 items-center justify-center rounded-full bg-primary-soft text-primary dark:bg-primary/20">
        <MessagesSquare className="size-7" />
      </div>
      <p className="text-base font-semibold">{t('Chat.noMessages')}</p>
      <p className="text-sm text-ink-3">{t('Chat.Send the first message in the chat')}</p>
    </div>
  );
}

export function TimelineError({ onRetry }: { onRetry: () => void }) {
  const { t } = useTranslation();
  return (
    <div className="flex min-h-0 flex-1 flex-col items-center justify-center gap-3 p-8 text-center" role="alert" data-testid="timeline-error">
      <AlertTriangle className="size-8 text-destructive" />
      <p className="font-semibold">{t('Chat.pane.loadFailed')}</p>
      <button type="button" onClick={onRetry} className="h-9 rounded-lg bg-primary px-4 text-sm font-semibold text-white hover:bg-primary-hover">
        {t('Chat.pane.retry')}
      </button>
    </div>
  );
}
