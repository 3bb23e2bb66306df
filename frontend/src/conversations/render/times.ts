// The times shown beside messages, in both interface languages and both calendars.
import { dayLabel, hijriParts } from '../../foundation/preferences/dayLabel';
import { sameLocalDay } from './grouping';

export type RowLanguage = 'ar' | 'en';

const MERIDIEM: Record<RowLanguage, [string, string]> = { en: ['AM', 'PM'], ar: ['ص', 'م'] };
const two = (value: number) => String(value).padStart(2, '0');

/** "09:05 AM", or "09:05 ص" in Arabic (always Western digits). */
export function clockTime(date: Date, language: RowLanguage): string {
  const hours = date.getHours();
  const twelve = hours % 12 === 0 ? 12 : hours % 12;
  return `${two(twelve)}:${two(date.getMinutes())} ${MERIDIEM[language][hours < 12 ? 0 : 1]}`;
}

// Calendar conversion is the dearest step of drawing a row; a timeline spans few distinct days.
const DAY_CACHE_LIMIT = 500;
const hijriDays = new Map<string, { day: number; month: number; year: number }>();
const dayLabels = new Map<string, string>();
const dayKey = (date: Date) => `${date.getFullYear()}-${date.getMonth()}-${date.getDate()}`;

function remember<V>(cache: Map<string, V>, key: string, make: () => V): V {
  let value = cache.get(key);
  if (value === undefined) {
    value = make();
    if (cache.size >= DAY_CACHE_LIMIT) cache.clear();
    cache.set(key, value);
  }
  return value;
}

/** Hijri day, month and year of the date's local day. */
export const hijriDay = (date: Date) => remember(hijriDays, dayKey(date), () => hijriParts(date));

/** The day separator's label, computed once per day, language and calendar. */
export const cachedDayLabel = (date: Date, language: RowLanguage, showHijri: boolean) =>
  remember(dayLabels, `${dayKey(date)}|${language}|${showHijri}`, () => dayLabel(date, language, showHijri));

/** English "MM/DD/YYYY", Arabic "YYYY/MM/DD"; Hijri day, month and year when asked. */
export function numericDate(date: Date, language: RowLanguage, showHijri: boolean): string {
  const { day, month, year } = showHijri
    ? hijriDay(date)
    : { day: date.getDate(), month: date.getMonth() + 1, year: date.getFullYear() };
  const yyyy = String(year).padStart(4, '0');
  return language === 'ar' ? `${yyyy}/${two(month)}/${two(day)}` : `${two(month)}/${two(day)}/${yyyy}`;
}

export interface BlockTimeOptions {
  language: RowLanguage;
  showHijri: boolean;
  /** Wraps a time as "Yesterday, <time>" in the interface language. */
  yesterday: (time: string) => string;
}

/** The time above a sender block: today's clock time, "Yesterday, …", or the date and time. */
export function blockTime(date: Date, now: Date, options: BlockTimeOptions): string {
  const time = clockTime(date, options.language);
  if (sameLocalDay(date, now)) return time;
  const dayBefore = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1, 12);
  if (sameLocalDay(date, dayBefore)) return options.yesterday(time);
  return `${numericDate(date, options.language, options.showHijri)}, ${time}`;
}
