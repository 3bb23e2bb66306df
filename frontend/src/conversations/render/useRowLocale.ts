import { useTranslation } from 'react-i18next';
import { normaliseLanguage } from '../../foundation/i18n/language';
import { useCalendarPreference } from '../../foundation/preferences/calendar';
import type { RowLanguage } from './times';

/** The translator the rows hand down: one lookup of the language per row, not per part. */
export type RowT = (key: string, options?: Record<string, unknown>) => string;

/** The interface language and calendar the rows format with. */
export function useRowLocale() {
  const { t: translate, i18n } = useTranslation();
  const t = translate as unknown as RowT;
  const language: RowLanguage = normaliseLanguage(i18n.language);
  const showHijri = useCalendarPreference((state) => state.showHijri);
  return { t, language, showHijri };
}
