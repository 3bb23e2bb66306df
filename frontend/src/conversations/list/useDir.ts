import { useTranslation } from 'react-i18next';

/** The layout direction of the current language. */
export function useDir(): 'rtl' | 'ltr' {
  const { i18n } = useTranslation();
  return i18n.language === 'ar' ? 'rtl' : 'ltr';
}
