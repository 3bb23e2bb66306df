import { describe, expect, it } from 'vitest';
import { directionOf, normaliseLanguage, startLanguage, startLanguageFor, systemLanguage } from '../i18n/language';
import { showHijriFor } from './calendar';
import { cookieAssignment, cookieRemoval, readCookie } from './cookies';
import { dayLabel, hijriParts } from './dayLabel';
import { readJson } from './localStore';
import { initialTheme } from './theme';
import { memoryStorage } from '../../test/translate';

describe('dayLabel', () => {
  // 15 December 2026 is a Tuesday; in Umm al-Qura it is 6 Rajab 1448.
  const day = new Date(2026, 11, 15, 9, 30);
  it.each([
    ['en', false, 'Tuesday 15 December (12) 2026'],
    ['ar', false, 'الثلاثاء 15 ديسمبر (12) 2026'],
    ['en', true, 'Tuesday 6 Rajab (7) 1448'],
    ['ar', true, 'الثلاثاء 6 رجب (7) 1448'],
  ])('%s, Hijri %s', (language, hijri, text) => {
    expect(dayLabel(day, language, hijri)).toBe(text);
  });

  it.each([
    [new Date(2025, 2, 1), { day: 1, month: 9, year: 1446 }],
    [new Date(2024, 5, 16), { day: 10, month: 12, year: 1445 }],
    [new Date(2026, 11, 15, 23, 59), { day: 6, month: 7, year: 1448 }],
  ])('Umm al-Qura day of %s', (date, parts) => {
    expect(hijriParts(date)).toEqual(parts);
  });

  it.each([[undefined, true], ['Hijri', true], ['Gregorian', false], ['junk', true]])('calendar %s shows Hijri: %s', (value, hijri) => {
    expect(showHijriFor(value)).toBe(hijri);
  });
});

describe('language', () => {
  it.each([
    [undefined, 'ar'], ['', 'ar'], ['fr', 'ar'], ['fr-FR', 'ar'], ['ar-SA', 'ar'], ['en', 'en'], ['en-US', 'en'], ['en-GB', 'en'], ['english', 'ar'],
  ])('normalises %s to %s', (code, language) => {
    expect(normaliseLanguage(code)).toBe(language);
  });

  it.each([['en', 'fr', 'en'], ['ar', 'en-US', 'ar'], [undefined, 'en-US', 'en-US'], ['de', 'fr', 'fr'], [undefined, '', 'ar']])(
    'stored %s with detected %s starts in %s', (stored, detected, start) => {
      expect(startLanguage(stored, detected)).toBe(start);
    });

  it.each([['ar', 'rtl'], ['en', 'ltr']])('direction of %s', (language, direction) => {
    expect(directionOf(language)).toBe(direction);
  });
});

describe('device preferences', () => {
  it('writes cookies for the whole origin without expiry, encoded', () => {
    expect(cookieAssignment('locale', 'ar')).toBe('locale=ar; path=/');
    expect(cookieAssignment('_ATH_P', 'a b')).toBe('_ATH_P=a%20b; path=/');
    expect(cookieRemoval('theme')).toBe('theme=; path=/; Max-Age=0');
  });

  it.each([
    ['theme=dark; locale=en', 'locale', 'en'],
    ['_ATH_P=mwc', '_ATH_P', 'mwc'],
    ['x=%E2%9C%93', 'x', '✓'],
    ['locale=en', 'theme', undefined],
  ])('reads %s → %s', (text, name, value) => {
    expect(readCookie(name, text)).toBe(value);
  });

  it.each([['dark', false, 'dark'], ['light', true, 'light'], [undefined, true, 'dark'], [undefined, false, 'light'], ['blue', false, 'light']])(
    'theme from %s (system dark %s)', (stored, dark, theme) => {
      expect(initialTheme(stored, dark)).toBe(theme);
    });

  it('counts unparseable local-storage values as absent', () => {
    const storage = memoryStorage({ calendarType: 'Gregorian', ok: '"Gregorian"' });
    expect(readJson('calendarType', storage)).toBeUndefined();
    expect(readJson('ok', storage)).toBe('Gregorian');
    expect(readJson('missing', storage)).toBeUndefined();
  });
});

describe('language choice', () => {
  it.each([
    ['a French system', ['fr-FR', 'en'], 'ar'],
    ['an English (US) system', ['en-US'], 'en'],
    ['no system languages', [], 'ar'],
  ])('%s gives %s', (_name, languages, expected) => {
    expect(systemLanguage(languages)).toBe(expected);
  });

  it.each([
    ['following the system wins over a stored choice', true, 'en', 'ar', 'ar', 'en'],
    ['a stored choice wins otherwise', false, 'en', 'ar', 'en', 'ar'],
    ['without a stored choice the detected language', false, 'ar', undefined, 'en', 'en'],
  ] as const)('%s', (_name, follow, system, stored, detected, expected) => {
    expect(startLanguageFor(follow, system, stored, detected)).toBe(expected);
  });
});
