// The short time beside a row, in the interface's one clock format and the member's calendar.
import { dateLanguage, fullDateTime, listTime, parseTime } from '../../foundation/preferences/dateTimes';

export interface RowTime {
  text: string;
  /** Day, date and time for the tooltip. */
  full: string;
}

export function rowTime(iso: string | null | undefined, language: string, showHijri: boolean, now: Date = new Date()): RowTime {
  const date = parseTime(iso);
  if (!date) return { text: '', full: '' };
  const lang = dateLanguage(language);
  return { text: listTime(date, lang, showHijri, now), full: fullDateTime(date, lang, showHijri) };
}
