import i18next from 'i18next';
import LanguageDetector from 'i18next-browser-languagedetector';
import { initReactI18next, useTranslation } from 'react-i18next';
import { errorTextWith } from '../errors/errorText';
import { fieldErrorMappingWith, type MappableForm } from '../errors/fieldErrorMapping';
import { PreferenceNames, readCookie, removeCookie, writeCookie } from '../preferences/cookies';
import { useGlobalLoading } from '../shell/modalStack';
import { errorsAr, errorsEn } from './errorTexts';
import { directionOf, normaliseLanguage, startLanguageFor, systemLanguage, type LanguageChoice } from './language';
import type { LanguageTables } from './textTree';

export const i18n = i18next.createInstance();

/** Starts the language with the complete tables (the base texts and every feature area's, from app/). */
export function setUpLanguage(tables: LanguageTables): Promise<unknown> {
  // Until the tables are in, the whole client waits under the loading overlay.
  useGlobalLoading.getState().setLoading(true);
  const ready = i18n
    .use(LanguageDetector)
    .use(initReactI18next)
    .init({
      resources: {
        en: { translation: { ...tables.en, errors: errorsEn } },
        ar: { translation: { ...tables.ar, errors: errorsAr } },
      },
      fallbackLng: 'ar',
      returnNull: false,
      keySeparator: '.',
      nsSeparator: false,
      interpolation: { escapeValue: false },
      detection: {
        order: ['querystring', 'cookie', 'localStorage', 'sessionStorage', 'navigator', 'htmlTag'],
        lookupQuerystring: 'lng',
        caches: ['localStorage'],
      },
    });
  return ready.then(() => {
    let stored: string | undefined;
    try {
      stored = readCookie(PreferenceNames.locale);
    } catch (error) {
      console.error('Failed to read the locale preference:', error);
    }
    return changeLanguage(startLanguageFor(followsSystemLanguage(), currentSystemLanguage(), stored, i18n.language));
  }).finally(() => useGlobalLoading.getState().setLoading(false));
}

export function changeLanguage(code: string): Promise<unknown> {
  writeCookie(PreferenceNames.locale, code);
  document.documentElement.setAttribute('dir', directionOf(code));
  document.documentElement.setAttribute('lang', code);
  return i18n.changeLanguage(code);
}

const currentSystemLanguage = () => systemLanguage(typeof navigator === 'undefined' ? undefined : navigator.languages?.length ? navigator.languages : [navigator.language]);

function followsSystemLanguage(): boolean {
  try {
    return readCookie(PreferenceNames.followSystemLanguage) === 'true';
  } catch {
    return false;
  }
}

/** The member's choice as the appearance tab shows it. */
export function languageChoice(): LanguageChoice {
  return followsSystemLanguage() ? 'system' : normaliseLanguage(i18n.language);
}

/** Applies a choice at once; following the system is remembered so later starts follow it too. */
export function chooseLanguage(choice: LanguageChoice): Promise<unknown> {
  if (choice === 'system') {
    writeCookie(PreferenceNames.followSystemLanguage, 'true');
    return changeLanguage(currentSystemLanguage());
  }
  removeCookie(PreferenceNames.followSystemLanguage);
  return changeLanguage(choice);
}

/** Runs whenever the language changes: only "ar" and "en" remain. */
export function normaliseCurrentLanguage(current: string | undefined): void {
  const target = normaliseLanguage(current);
  if (current === 'en') return;
  void changeLanguage(target);
}

export const translate = (key: string, options?: Record<string, unknown>): string => i18n.t(key, options) as string;

export function errorText(code: string | undefined): string {
  return errorTextWith(translate, code);
}

export function fieldErrorMapping(error: unknown, form?: MappableForm, forms?: MappableForm[]): string {
  return fieldErrorMappingWith(translate, error, form, forms);
}

export function useLanguage() {
  const { t, i18n: instance } = useTranslation();
  const language = normaliseLanguage(instance.language);
  return { t, language, direction: directionOf(language), changeLanguage };
}
