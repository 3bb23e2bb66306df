// The times shown beside messages; the formats themselves are the interface's one set.
import { clockTime, DATE_TIME_COMMA, numericDate, type DateLanguage } from '../../foundation/preferences/dateTimes';
import { sameLocalDay } from './grouping';

export { cachedDayLabel, clockTime, fullDateTime, hijriDay, numericDate } from '../../foundation/preferences/dateTimes';

export type RowLanguage = DateLanguage;

export interface BlockTimeOptions {
  language: RowLanguage;
  showHijri: boolean;
  /** Wraps a time as "Yesterday, <time>" in the interface language. */
  yesterday: (time: string) => string;
}

/**
 * A time shown away from its day separator (a forwarded message's origin): today's clock time,
 * "Yesterday, …", or the date and time. Rows under a separator show the clock time alone.
 */
export function blockTime(date: Date, now: Date, options: BlockTimeOptions): string {
  const time = clockTime(date, options.language);
  if (sameLocalDay(date, now)) return time;
  const dayBefore = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1, 12);
  if (sameLocalDay(date, dayBefore)) return options.yesterday(time);
  return `${numericDate(date, options.language, options.showHijri)}${DATE_TIME_COMMA[options.language]}${time}`;
}
