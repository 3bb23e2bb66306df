import { describe, expect, it } from 'vitest';
import { needsDaySeparator, startsBlock } from './grouping';

// Local times, so the day rules are checked in the machine's own zone.
const at = (y: number, mo: number, d: number, h = 12, mi = 0, s = 0) => new Date(y, mo - 1, d, h, mi, s).toISOString();
const msg = (sender: string, created_at: string, extra: Record<string, unknown> = {}) => ({ id: '1', sender_id: sender, created_at, ...extra });

describe('sender blocks', () => {
  const base = at(2026, 3, 10, 10, 0, 0);
  it.each([
    ['the first message', msg('a', base), null, true],
    ['same sender 299 s later', msg('a', at(2026, 3, 10, 10, 4, 59)), msg('a', base), false],
    ['same sender 300 s later', msg('a', at(2026, 3, 10, 10, 5, 0)), msg('a', base), false],
    ['same sender 301 s later', msg('a', at(2026, 3, 10, 10, 5, 1)), msg('a', base), true],
    ['another sender', msg('b', at(2026, 3, 10, 10, 0, 5)), msg('a', base), true],
    ['sender id as number and text', msg('7', at(2026, 3, 10, 10, 0, 5)), { ...msg('a', base), sender_id: 7 }, false],
    ['a reply a second later', msg('a', at(2026, 3, 10, 10, 0, 1), { reply_to: { id: '9' } }), msg('a', base), true],
    ['a reply without an id', msg('a', at(2026, 3, 10, 10, 0, 1), { reply_to: { id: '' } }), msg('a', base), false],
    ['a system message', msg('a', at(2026, 3, 10, 10, 0, 1), { is_system_message: true }), msg('a', base), true],
    ['after a system message', msg('a', at(2026, 3, 10, 10, 0, 1)), msg('a', base, { is_system_message: true }), true],
    ['across midnight', msg('a', at(2026, 3, 11, 0, 1)), msg('a', at(2026, 3, 10, 23, 59)), true],
  ])('%s', (_name, message, previous, expected) => {
    expect(startsBlock(message, previous)).toBe(expected);
  });
});

describe('day separators', () => {
  it.each([
    ['the first message', msg('a', at(2026, 3, 10)), null, true],
    ['same day', msg('a', at(2026, 3, 10, 23, 59)), msg('a', at(2026, 3, 10, 0, 0)), false],
    ['across midnight, a minute apart', msg('a', at(2026, 3, 11, 0, 0, 30)), msg('a', at(2026, 3, 10, 23, 59, 30)), true],
    ['same day number, another month', msg('a', at(2026, 4, 10)), msg('a', at(2026, 3, 10)), true],
    ['no readable time', msg('a', 'not a time'), msg('a', at(2026, 3, 10)), false],
  ])('%s', (_name, message, previous, expected) => {
    expect(needsDaySeparator(message, previous)).toBe(expected);
  });
});
