import { QueryClient } from '@tanstack/react-query';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeConnection } from '../../test/fakeConnection';
import { ME } from '../../test/fixtures';
import type { ListenerContext } from './context';
import { attachRootListenerSets } from './rootSets';

let client: QueryClient;
let connection: FakeConnection;
let sound: ReturnType<typeof vi.fn<() => void>>;

const context = (openId: string | null, contactsFilter = false): ListenerContext => ({
  client,
  memberId: () => ME,
  openConversationId: () => openId,
  chatViewShowing: () => true,
  contactsFilter: () => contactsFilter,
  playMessageSound: () => sound(),
  notifySuccess: () => undefined,
  translate: (key) => key,
});
const counts = () => (client.getQueryData(['session']) as { data: { unread_sms_by_category: { count: number }[] } }).data.unread_sms_by_category.map((entry) => entry.count);

beforeEach(() => {
  client = new QueryClient();
  connection = new FakeConnection();
  sound = vi.fn<() => void>();
  client.setQueryData(['session'], {
    data: {
      member_id: ME,
      unread_sms_by_category: [
        { category: 'ALL', with_sender: false, count: 1 },
        { category: 'CASE', with_sender: false, count: 0 },
        { category: 'TASK', with_sender: false, count: 0 },
        { category: 'ALL', with_sender: true, count: 5 },
        { category: 'CASE', with_sender: true, count: 2 },
      ],
    },
  });
});

describe('incoming SMS', () => {
  it.each([
    ['another group open', 'task-sms-messages', false, 'CASE', [2, 1, 0, 5, 2], 1],
    ['the "all" group open: counts rise, no sound', 'all-sms-messages', false, 'TASK', [2, 0, 1, 5, 2], 0],
    ['the contacts filter on', null, true, 'CASE', [1, 0, 0, 6, 3], 1],
  ])('%s', (_name, openId, filter, category, expected, sounds) => {
    attachRootListenerSets(connection, context(openId, filter));
    connection.deliver('sms:mobile-link:new-message', { category, message: 'x' });
    expect(counts()).toEqual(expected);
    expect(sound).toHaveBeenCalledTimes(sounds);
  });
});
