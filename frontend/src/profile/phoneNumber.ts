// The phone field's countries. A short list of the region's and the common ones;
// Saudi Arabia first and the default.

export interface Country {
  iso: string;
  dial: string;
  en: string;
  ar: string;
}

export const COUNTRIES: Country[] = [
  { iso: 'SA', dial: '966', en: 'Saudi Arabia', ar: 'السعودية' },
  { iso: 'AE', dial: '971', en: 'United Arab Emirates', ar: 'الإمارات' },
  { iso: 'KW', dial: '965', en: 'Kuwait', ar: 'الكويت' },
  { iso: 'QA', dial: '974', en: 'Qatar', ar: 'قطر' },
  { iso: 'BH', dial: '973', en: 'Bahrain', ar: 'البحرين' },
  { iso: 'OM', dial: '968', en: 'Oman', ar: 'عُمان' },
  { iso: 'JO', dial: '962', en: 'Jordan', ar: 'الأردن' },
  { iso: 'EG', dial: '20', en: 'Egypt', ar: 'مصر' },
  { iso: 'LB', dial: '961', en: 'Lebanon', ar: 'لبنان' },
  { iso: 'IQ', dial: '964', en: 'Iraq', ar: 'العراق' },
  { iso: 'YE', dial: '967', en: 'Yemen', ar: 'اليمن' },
  { iso: 'SD', dial: '249', en: 'Sudan', ar: 'السودان' },
  { iso: 'MA', dial: '212', en: 'Morocco', ar: 'المغرب' },
  { iso: 'TN', dial: '216', en: 'Tunisia', ar: 'تونس' },
  { iso: 'DZ', dial: '213', en: 'Algeria', ar: 'الجزائر' },
  { iso: 'TR', dial: '90', en: 'Türkiye', ar: 'تركيا' },
  { iso: 'PK', dial: '92', en: 'Pakistan', ar: 'باكستان' },
  { iso: 'IN', dial: '91', en: 'India', ar: 'الهند' },
  { iso: 'GB', dial: '44', en: 'United Kingdom', ar: 'المملكة المتحدة' },
  { iso: 'US', dial: '1', en: 'United States', ar: 'الولايات المتحدة' },
];

export const DEFAULT_COUNTRY = COUNTRIES[0];

/** Splits "+966 50 123 4567" into its country and the national digits; unknown codes keep the default country. */
export function splitPhone(value: string | undefined | null): { country: Country; national: string } {
  const text = (value ?? '').trim();
  if (!text.startsWith('+')) return { country: DEFAULT_COUNTRY, national: text };
  const digits = text.slice(1).replace(/[^\d]/g, '');
  const match = [...COUNTRIES].sort((a, b) => b.dial.length - a.dial.length).find((country) => digits.startsWith(country.dial));
  if (!match) return { country: DEFAULT_COUNTRY, national: text };
  return { country: match, national: digits.slice(match.dial.length) };
}

/** The stored form: "+<dial> <digits>", or empty when no number was typed. */
export function joinPhone(country: Country, national: string): string {
  const digits = national.replace(/[^\d]/g, '').replace(/^0+/, '');
  return digits ? `+${country.dial} ${digits}` : '';
}
