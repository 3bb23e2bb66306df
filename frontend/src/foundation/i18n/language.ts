export type AppLanguage = 'ar' | 'en';

/** Every language but English ends as Arabic; English variants end as "en". */
export function normaliseLanguage(code: string | undefined | null): AppLanguage {
  if (!code) return 'ar';
  if (code === 'en' || code.startsWith('en-')) return 'en';
  return 'ar';
}

export function directionOf(language: string): 'rtl' | 'ltr' {
  return language === 'ar' ? 'rtl' : 'ltr';
}

/** The stored preference wins when it names one of our languages. */
export function startLanguage(storedLocale: string | undefined, detected: string | undefined): string {
  if (storedLocale === 'ar' || storedLocale === 'en') return storedLocale;
  return detected || 'ar';
}

/** What the member picked in the appearance tab: a language, or whatever the system uses. */
export type LanguageChoice = AppLanguage | 'system';

/** The language the system asks for, as one of ours. */
export function systemLanguage(languages: readonly string[] | undefined): AppLanguage {
  return normaliseLanguage(languages?.[0]);
}

/** The language to start with: the system's while following it, else the stored one, else the detected one. */
export function startLanguageFor(followSystem: boolean, system: AppLanguage, storedLocale: string | undefined, detected: string | undefined): string {
  return followSystem ? system : startLanguage(storedLocale, detected);
}
