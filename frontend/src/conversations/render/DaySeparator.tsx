import { memo } from 'react';
import { cachedDayLabel, type RowLanguage } from './times';

export const DaySeparator = memo(function DaySeparator({ date, language, showHijri }: { date: Date; language: RowLanguage; showHijri: boolean }) {
  return (
    <div role="separator" className="flex items-center gap-3 px-4 pt-5 pb-1 select-none" data-testid="day-separator">
      <span className="h-px flex-1 bg-line dark:bg-white/10" />
      <span className="rounded-full border border-line bg-surface px-3 py-0.5 text-xs font-medium text-ink-2 shadow-xs dark:border-white/10 dark:bg-[#26262c] dark:text-zinc-300">
        {cachedDayLabel(date, language, showHijri)}
      </span>
      <span className="h-px flex-1 bg-line dark:bg-white/10" />
    </div>
  );
});
