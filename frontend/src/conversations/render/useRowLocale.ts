import { useTranslation } from 'react-i18next';
import { normaliseLanguage } from '../../foundation/i18n/language';
import { useCalendarPreference } from '../../foundation/preferences/calendar';
import type { RowLanguage } from './times';

/** The interface language and calendar the rows format with. */
export function useRowLocale() {
  const { t, i18n } = useTranslation();
  const language: RowLanguage = normaliseLanguage(i18n.language);
  const showHijri = useCalendarPreference((state) => state.showHijri);
  return { t, language, showHijri };
}
