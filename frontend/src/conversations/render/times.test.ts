import { describe, expect, it } from 'vitest';
import { dayLabel } from '../../foundation/preferences/dayLabel';
import { blockTime, cachedDayLabel, clockTime, numericDate } from './times';

describe('times', () => {
  const yesterday = (time: string) => `Y, ${time}`;
  const now = new Date(2026, 2, 10, 15, 0);
  it.each([
    [new Date(2026, 2, 10, 9, 5), 'en', '09:05 AM'],
    [new Date(2026, 2, 10, 0, 7), 'en', '12:07 AM'],
    [new Date(2026, 2, 10, 12, 30), 'en', '12:30 PM'],
    [new Date(2026, 2, 10, 21, 45), 'ar', '09:45 م'],
    [new Date(2026, 2, 10, 6, 0), 'ar', '06:00 ص'],
  ] as const)('%s in %s', (date, language, expected) => {
    expect(clockTime(date, language)).toBe(expected);
  });

  it.each([
    ['today', new Date(2026, 2, 10, 9, 5), 'en', false, '09:05 AM'],
    ['yesterday', new Date(2026, 2, 9, 23, 59), 'en', false, 'Y, 11:59 PM'],
    ['yesterday across a month', new Date(2026, 1, 28, 8, 0), 'en', false, '02/28/2026, 08:00 AM'],
    ['older, English', new Date(2026, 0, 4, 14, 2), 'en', false, '01/04/2026, 02:02 PM'],
    ['older, Arabic', new Date(2026, 0, 4, 14, 2), 'ar', false, '2026/01/04، 02:02 م'],
    ['older, Hijri English', new Date(2026, 0, 4, 14, 2), 'en', true, '07/15/1447, 02:02 PM'],
    ['older, Hijri Arabic', new Date(2026, 0, 4, 14, 2), 'ar', true, '1447/07/15، 02:02 م'],
  ] as const)('%s', (_name, date, language, showHijri, expected) => {
    expect(blockTime(date, now, { language, showHijri, yesterday })).toBe(expected);
  });

  it('yesterday at the first of a month', () => {
    expect(blockTime(new Date(2026, 1, 28, 8, 0), new Date(2026, 2, 1, 9), { language: 'en', showHijri: false, yesterday })).toBe('Y, 08:00 AM');
  });

  it('pads the Hijri date', () => {
    expect(numericDate(new Date(2026, 2, 20, 12), 'en', true)).toMatch(/^\d{2}\/\d{2}\/14\d{2}$/);
  });
});

describe('cached calendar labels', () => {
  it.each([
    [new Date(2026, 0, 4, 9), 'en', true],
    [new Date(2026, 0, 4, 23), 'ar', true],
    [new Date(2026, 0, 4, 9), 'en', false],
  ] as const)('%s %s Hijri %s matches the foundation label', (date, language, hijri) => {
    expect(cachedDayLabel(date, language, hijri)).toBe(dayLabel(date, language, hijri));
    expect(cachedDayLabel(date, language, hijri)).toBe(dayLabel(date, language, hijri));
  });
});
