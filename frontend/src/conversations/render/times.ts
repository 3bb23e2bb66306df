// The times shown beside messages, in both interface languages and both calendars.
import { hijriParts } from '../../foundation/preferences/dayLabel';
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

/** English "MM/DD/YYYY", Arabic "YYYY/MM/DD"; Hijri day, month and year when asked. */
export function numericDate(date: Date, language: RowLanguage, showHijri: boolean): string {
  const { day, month, year } = showHijri
    ? hijriParts(date)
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
