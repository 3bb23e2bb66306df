import { describe, expect, it } from 'vitest';
import { rowTime } from './rowTime';

describe('row time', () => {
  const now = new Date(2026, 11, 15, 18, 30);
  it.each([
    ['the clock for today', new Date(2026, 11, 15, 9, 5), 'en', false, '09:05 AM'],
    ['the same clock as the timeline in Arabic', new Date(2026, 11, 15, 17, 1), 'ar', true, '05:01 م'],
    ['the weekday within a week', new Date(2026, 11, 12, 9, 5), 'en', false, 'Sat'],
    ['the Arabic weekday within a week', new Date(2026, 11, 12, 9, 5), 'ar', true, 'السبت'],
    ['the Gregorian date for older messages', new Date(2026, 10, 2, 9, 5), 'en', false, '11/02/2026'],
    ['the Hijri date for older messages', new Date(2026, 10, 2, 9, 5), 'en', true, '05/22/1448'],
    ['the Hijri date in Arabic order', new Date(2026, 10, 2, 9, 5), 'ar', true, '1448/05/22'],
  ] as const)('shows %s', (_name, date, language, hijri, expected) => {
    expect(rowTime(date.toISOString(), language, hijri, now).text).toBe(expected);
  });

  it('gives the whole day and time as its tooltip, in the same calendar', () => {
    expect(rowTime(new Date(2026, 10, 2, 9, 5).toISOString(), 'ar', true, now).full).toBe('الاثنين 22 جمادى الأولى (5) 1448، 09:05 ص');
  });

  it.each([undefined, null, '', 'soon'])('shows nothing for %j', (value) => {
    expect(rowTime(value, 'en', true, now)).toEqual({ text: '', full: '' });
  });
});
