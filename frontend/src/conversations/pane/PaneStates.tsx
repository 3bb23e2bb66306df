import { useTranslation } from 'react-i18next';
import { MessageSquareDashed } from 'lucide-react';
import { TimelineSkeleton } from './TimelineStates';

export function NoSelectedChat() {
  const { t } = useTranslation();
  return (
    <div className="flex h-full flex-1 flex-col items-center justify-center gap-2 bg-surface-2 p-8 text-center dark:bg-[#18181c]" data-testid="no-selected-chat">
      <div className="mb-2 flex size-16 items-center justify-center rounded-2xl bg-white text-primary shadow-sm dark:bg-white/5">
        <MessageSquareDashed className="size-8" />
      </div>
      <p className="text-lg font-bold">{t('Chat.No selected chat')}</p>
      <p className="text-sm text-ink-3">{t('Chat.Select a chat from the list')}</p>
    </div>
  );
}

/** Header, timeline and composer placeholders while neither the list nor the details hold the conversation. */
export function PaneSkeleton() {
  return (
    <div className="flex h-full flex-1 flex-col" aria-busy="true" data-testid="pane-skeleton">
      <div className="flex h-16 shrink-0 animate-pulse items-center gap-3 border-b border-line px-4 dark:border-white/10">
        <div className="size-10 rounded-full bg-line dark:bg-white/10" />
        <div className="flex flex-col gap-2">
          <div className="h-3.5 w-40 rounded bg-line dark:bg-white/10" />
          <div className="h-2.5 w-20 rounded bg-line/80 dark:bg-white/5" />
        </div>
      </div>
      <TimelineSkeleton />
      <ComposerSkeleton />
    </div>
  );
}

/** The composer's place while its editor is still loading. */
export function ComposerSkeleton() {
  return <div className="m-4 h-14 animate-pulse rounded-2xl bg-line/70 dark:bg-white/5" aria-busy="true" data-testid="composer-skeleton" />;
}
