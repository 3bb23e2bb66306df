// One clock format and one calendar for every date the interface shows: list rows, timeline,
// separators, previews and tooltips all come from here.
import { dayLabel, hijriParts } from './dayLabel';

export type DateLanguage = 'ar' | 'en';

const MERIDIEM: Record<DateLanguage, [string, string]> = { en: ['AM', 'PM'], ar: ['ص', 'م'] };
/** The comma between a date and its time: Arabic text takes the Arabic comma. */
export const DATE_TIME_COMMA: Record<DateLanguage, string> = { en: ', ', ar: '، ' };
const two = (value: number) => String(value).padStart(2, '0');

export const dateLanguage = (language: string | undefined): DateLanguage => (language === 'en' ? 'en' : 'ar');

/** "09:05 AM", or "09:05 ص" in Arabic (Western digits in both). */
export function clockTime(date: Date, language: DateLanguage): string {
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
export const cachedDayLabel = (date: Date, language: DateLanguage, showHijri: boolean) =>
  remember(dayLabels, `${dayKey(date)}|${language}|${showHijri}`, () => dayLabel(date, language, showHijri));

/** English "MM/DD/YYYY", Arabic "YYYY/MM/DD"; Hijri day, month and year when asked. */
export function numericDate(date: Date, language: DateLanguage, showHijri: boolean): string {
  const { day, month, year } = showHijri
    ? hijriDay(date)
    : { day: date.getDate(), month: date.getMonth() + 1, year: date.getFullYear() };
  const yyyy = String(year).padStart(4, '0');
  return language === 'ar' ? `${yyyy}/${two(month)}/${two(day)}` : `${two(month)}/${two(day)}/${yyyy}`;
}

/** The full day and time, for tooltips: "<day label>, <time>". */
export function fullDateTime(date: Date, language: DateLanguage, showHijri: boolean): string {
  return `${cachedDayLabel(date, language, showHijri)}${DATE_TIME_COMMA[language]}${clockTime(date, language)}`;
}

const startOfDay = (date: Date) => new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
// Made on first use, like the calendar formatter: locale data the sign-in view never needs.
const weekdayFormats: Partial<Record<DateLanguage, Intl.DateTimeFormat>> = {};
const weekday = (language: DateLanguage) =>
  (weekdayFormats[language] ??= new Intl.DateTimeFormat(language, { weekday: language === 'ar' ? 'long' : 'short' }));

/** The short time beside a list row: the clock today, the weekday within the last week, else the date. */
export function listTime(date: Date, language: DateLanguage, showHijri: boolean, now: Date = new Date()): string {
  const days = Math.round((startOfDay(now) - startOfDay(date)) / 86_400_000);
  if (days <= 0) return clockTime(date, language);
  if (days < 7) return weekday(language).format(date);
  return numericDate(date, language, showHijri);
}

/** A parsed ISO time, or null for a missing or unreadable one. */
export function parseTime(iso: string | null | undefined): Date | null {
  if (!iso) return null;
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? null : date;
}
