import { AlertTriangle, MessagesSquare, RotateCw, SearchX } from 'lucide-react';
import { useTranslation } from 'react-i18next';

export function ListSkeleton({ rows = 8 }: { rows?: number }) {
  return (
    <div aria-busy="true" data-testid="list-skeleton" className="space-y-1 px-2 py-1">
      {Array.from({ length: rows }, (_, index) => (
        <div key={index} className="flex animate-pulse items-center gap-2.5 px-2.5 py-2">
          <span className="size-8 shrink-0 rounded-full bg-ink-3/15 dark:bg-white/10" />
          <span className="flex-1 space-y-1.5">
            <span className="block h-3 rounded bg-ink-3/15 dark:bg-white/10" style={{ width: `${55 + ((index * 17) % 35)}%` }} />
            <span className="block h-2.5 w-4/5 rounded bg-ink-3/10 dark:bg-white/5" />
          </span>
        </div>
      ))}
    </div>
  );
}

export function ListError({ onRetry, retrying }: { onRetry(): void; retrying: boolean }) {
  const { t } = useTranslation();
  return (
    <div role="alert" data-testid="list-error" className="flex flex-col items-center gap-3 px-6 py-10 text-center">
      <span className="flex size-11 items-center justify-center rounded-full bg-rose-50 text-rose-500 dark:bg-rose-500/15">
        <AlertTriangle className="size-5" aria-hidden />
      </span>
      <p className="text-sm font-medium text-ink-2 dark:text-white/75">{t('Chat.listLoadFailed')}</p>
      <button
        type="button"
        onClick={onRetry}
        disabled={retrying}
        className="inline-flex items-center gap-1.5 rounded-lg border border-line px-3 py-1.5 text-[13px] font-semibold text-primary hover:bg-primary-soft focus-visible:outline-2 focus-visible:outline-primary disabled:opacity-60 dark:border-white/15"
      >
        <RotateCw className={`size-3.5 ${retrying ? 'animate-spin' : ''}`} aria-hidden />
        {t('general.retry')}
      </button>
    </div>
  );
}

export function ListEmpty({ searching }: { searching: boolean }) {
  const { t } = useTranslation();
  const Icon = searching ? SearchX : MessagesSquare;
  return (
    <div data-testid="list-empty" className="flex flex-col items-center gap-2 px-6 py-12 text-center">
      <span className="flex size-11 items-center justify-center rounded-full bg-primary-soft text-primary dark:bg-white/10 dark:text-white/70">
        <Icon className="size-5" aria-hidden />
      </span>
      <p className="text-sm font-semibold text-ink dark:text-white/90">{searching ? t('Chat.No search results') : t('Chat.noChats')}</p>
      <p className="text-xs text-ink-3 dark:text-white/50">{searching ? t('Chat.Try adjusting your search terms') : t('Chat.noChatsDescription')}</p>
    </div>
  );
}
