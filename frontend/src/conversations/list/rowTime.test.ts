import { describe, expect, it } from 'vitest';
import { rowTime } from './rowTime';

describe('row time', () => {
  const now = new Date(2026, 11, 15, 18, 30);
  it.each([
    ['the clock for today', new Date(2026, 11, 15, 9, 5), 'en', /^9:05\s?AM$/],
    ['the weekday within a week', new Date(2026, 11, 12, 9, 5), 'en', /^Sat$/],
    ['the date for older messages', new Date(2026, 10, 2, 9, 5), 'en', /^11\/2\/26$/],
    ['Arabic with Latin digits', new Date(2026, 11, 15, 9, 5), 'ar', /9:05/],
  ])('shows %s', (_name, date, language, expected) => {
    expect(rowTime(date.toISOString(), language, now)).toMatch(expected);
  });

  it.each([undefined, null, '', 'soon'])('shows nothing for %j', (value) => {
    expect(rowTime(value, 'en', now)).toBe('');
  });
});
