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
