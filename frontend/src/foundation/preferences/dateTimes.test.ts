import { describe, expect, it } from 'vitest';
import { clockTime, fullDateTime, listTime, numericDate, parseTime } from './dateTimes';

// 15 December 2026 is a Tuesday, 6 Rajab 1448 in Umm al-Qura.
const day = new Date(2026, 11, 15, 17, 1);

describe('one clock format', () => {
  it.each([
    [new Date(2026, 11, 15, 0, 7), 'en', '12:07 AM'],
    [new Date(2026, 11, 15, 12, 0), 'en', '12:00 PM'],
    [day, 'en', '05:01 PM'],
    [day, 'ar', '05:01 م'],
    [new Date(2026, 11, 15, 9, 30), 'ar', '09:30 ص'],
  ] as const)('%s in %s', (date, language, expected) => {
    expect(clockTime(date, language)).toBe(expected);
  });

  it('is the same in the list and in the timeline tooltip', () => {
    expect(listTime(day, 'ar', true, day)).toBe(clockTime(day, 'ar'));
    expect(fullDateTime(day, 'ar', true).endsWith(clockTime(day, 'ar'))).toBe(true);
  });
});

describe('one calendar', () => {
  it.each([
    ['en', false, '12/15/2026'],
    ['ar', false, '2026/12/15'],
    ['en', true, '07/06/1448'],
    ['ar', true, '1448/07/06'],
  ] as const)('numeric date in %s, Hijri %s', (language, hijri, expected) => {
    expect(numericDate(day, language, hijri)).toBe(expected);
  });

  it.each([
    ['en', false, 'Tuesday 15 December (12) 2026, 05:01 PM'],
    ['en', true, 'Tuesday 6 Rajab (7) 1448, 05:01 PM'],
    ['ar', true, 'الثلاثاء 6 رجب (7) 1448، 05:01 م'],
    ['ar', false, 'الثلاثاء 15 ديسمبر (12) 2026، 05:01 م'],
  ] as const)('full date and time in %s, Hijri %s, with the language\'s comma', (language, hijri, expected) => {
    expect(fullDateTime(day, language, hijri)).toBe(expected);
  });

  it.each([
    ['six days back shows the weekday', new Date(2026, 11, 9, 8), 'en', true, 'Wed'],
    ['seven days back shows the Hijri date', new Date(2026, 11, 8, 8), 'en', true, '06/28/1448'],
    ['seven days back shows the Gregorian date', new Date(2026, 11, 8, 8), 'ar', false, '2026/12/08'],
  ] as const)('%s', (_name, date, language, hijri, expected) => {
    expect(listTime(date, language, hijri, day)).toBe(expected);
  });
});

describe('parseTime', () => {
  it.each([undefined, null, '', 'not a time'])('%j is no time', (value) => {
    expect(parseTime(value)).toBeNull();
  });
  it('reads an ISO time', () => {
    expect(parseTime('2026-12-15T14:01:00.000Z')?.getTime()).toBe(Date.UTC(2026, 11, 15, 14, 1));
  });
});
