import { describe, expect, it } from 'vitest';
import { unreadTotal } from './WindowBadge';

describe('unreadTotal', () => {
  it.each([
    ['no session', undefined, 0],
    ['chats of every kind and channels', { unread_chats: { unread_private_chats: 2, unread_group_chats: 3, unread_group_cases: 1 }, unread_channels: 4 }, 10],
    ['missing, negative and non-numbers count as none', { unread_chats: { unread_private_chats: -1, unread_group_chats: '5' }, unread_channels: Number.NaN }, 0],
  ])('%s', (_name, session, total) => {
    expect(unreadTotal(session as Parameters<typeof unreadTotal>[0])).toBe(total);
  });
});
