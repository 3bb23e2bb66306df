import { describe, expect, it } from 'vitest';
import {
  jumpStep,
  mentionsAfter,
  nextFirstItemIndex,
  readReportFor,
  unreadButtonIndex,
  type TimelineMessage,
} from './timelineRules';

const ME = '7';
let clock = 0;
/** own | read | unread | plain (no receipt for me) */
function msg(id: string, kind: 'own' | 'read' | 'unread' | 'plain', extra: Partial<TimelineMessage> = {}): TimelineMessage {
  clock += 60_000;
  const receipts = kind === 'read' ? [{ id: ME, read_at: '2026-01-01T00:00:00Z' }] : kind === 'unread' ? [{ id: ME, read_at: null }, { id: '9', read_at: 'x' }] : [];
  return { id, sender_id: kind === 'own' ? ME : '3', created_at: new Date(Date.UTC(2026, 0, 1) + clock).toISOString(), receipts, ...extra };
}

describe('readReportFor', () => {
  const loaded = [msg('a', 'read'), msg('b', 'unread'), msg('c', 'unread'), msg('d', 'unread')];
  it.each([
    ['first report of a loaded message', loaded[1], undefined, 3, { messageId: 'b', unreadCount: 2 }],
    ['newest loaded message', loaded[3], loaded[1], 2, { messageId: 'd', unreadCount: 0 }],
    ['more newer loaded than unread leaves counters', loaded[1], undefined, 1, { messageId: 'b', unreadCount: undefined }],
    ['same as last reported', loaded[2], loaded[2], 5, undefined],
    ['older than last reported', loaded[1], loaded[2], 5, undefined],
    ['no id (optimistic)', { ...loaded[3], id: '' }, undefined, 5, undefined],
  ] as const)('%s', (_name, message, last, unread, expected) => {
    expect(readReportFor(message, last, loaded, unread)).toEqual(expected);
  });

  it('a message that is not loaded sets the count to zero', () => {
    const stray = msg('z', 'unread');
    expect(readReportFor(stray, loaded[1], loaded, 3)).toEqual({ messageId: 'z', unreadCount: 0 });
  });
});

describe('mentionsAfter', () => {
  const mention = { mentions: [{ id: 7 }] };
  const loaded = [msg('a', 'read', mention), msg('b', 'unread', mention), msg('c', 'unread'), msg('d', 'unread', mention)];
  it.each([
    ['nothing reported yet', undefined, 3],
    ['after b', loaded[1], 1],
    ['after the newest', loaded[3], 0],
  ])('%s', (_name, last, count) => {
    expect(mentionsAfter(last, loaded, ME)).toBe(count);
  });
});

describe('jumpStep', () => {
  const loaded = [msg('a', 'read'), msg('b', 'read')];
  const idle = { hasNextPage: true, isFetching: false };
  it.each([
    ['no target', null, idle, 'none'],
    ['another conversation', { chatId: '99', messageId: 'a' }, idle, 'discard'],
    ['loaded target', { chatId: 5, messageId: 'b' }, idle, 'scroll'],
    ['older pages remain', { chatId: '5', messageId: 'x' }, idle, 'load-older'],
    ['a page is on its way', { chatId: '5', messageId: 'x' }, { hasNextPage: true, isFetching: true }, 'wait'],
    ['nothing older remains', { chatId: '5', messageId: 'x' }, { hasNextPage: false, isFetching: false }, 'not-found'],
    ['the page it asked for failed', { chatId: '5', messageId: 'x' }, { hasNextPage: true, isFetching: false, failed: true }, 'not-found'],
    ['a failed page, but the target is loaded', { chatId: '5', messageId: 'a' }, { hasNextPage: true, isFetching: false, failed: true }, 'scroll'],
    ['asked again after a failure, still on its way', { chatId: '5', messageId: 'x' }, { hasNextPage: true, isFetching: true, failed: true }, 'wait'],
  ] as const)('%s', (_name, target, paging, expected) => {
    expect(jumpStep(target, '5', loaded, paging)).toBe(expected);
  });
});

describe('list helpers', () => {
  it.each([
    ['three unread of ten', 3, 10, 7],
    ['more unread than loaded', 30, 10, 0],
    ['zero still points at the newest', 0, 10, 9],
  ])('unread button target: %s', (_name, count, length, index) => {
    expect(unreadButtonIndex(count, length)).toBe(index);
  });

  it.each([
    ['prepend of two moves the first index back by two', 100, 'c', ['a', 'b', 'c', 'd'], 98],
    ['append keeps it', 100, 'a', ['a', 'b', 'c'], 100],
    ['first item gone keeps it', 100, 'q', ['a', 'b'], 100],
    ['nothing shown before', 100, undefined, ['a'], 100],
  ] as const)('%s', (_name, previous, key, keys, expected) => {
    expect(nextFirstItemIndex(previous, key, keys)).toBe(expected);
  });
});
