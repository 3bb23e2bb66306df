// The "thread:*" events as the root listener sets apply them to the cache.
import { QueryClient } from '@tanstack/react-query';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeConnection } from '../../test/fakeConnection';
import { ME, OTHER } from '../../test/fixtures';
import type { ListenerContext } from '../live/context';
import { attachRootListenerSets } from '../live/rootSets';
import { chatKeys } from '../model/keys';
import type { ChecklistItem, Conversation, TimelineData } from '../model/types';

let client: QueryClient;
let connection: FakeConnection;

const GROUPS = { is_group: true, type: 'team' };
const page = (data: unknown[]) => ({ pages: [{ data, hasNextPage: false }], pageParams: [-1] });
const parentRow = () => client.getQueryData<Conversation[]>(chatKeys.list(GROUPS))![0];
const threadRow = () => client.getQueryData<Conversation[]>(chatKeys.threadList('g1', {}))![0];
const counters = () => (client.getQueryData(['session']) as { data: { unread_chats: Record<string, number> } }).data.unread_chats;
const timeline = (id: string) => client.getQueryData<TimelineData>(chatKeys.timeline(id))!.pages[0].data;
/** The keys refreshed since the spies were set, whether invalidated or refetched at once. */
function refreshes() {
  const spies = [vi.spyOn(client, 'invalidateQueries'), vi.spyOn(client, 'refetchQueries')];
  // An invalidation refetches through refetchQueries too: each key once.
  return () => [...new Set(spies.flatMap((spy) => spy.mock.calls.map(([filters]) => JSON.stringify((filters as { queryKey: unknown }).queryKey))))];
}

beforeEach(() => {
  client = new QueryClient();
  connection = new FakeConnection();
  const context: ListenerContext = {
    client,
    memberId: () => ME,
    openConversationId: () => null,
    chatViewShowing: () => true,
    contactsFilter: () => false,
    playMessageSound: () => undefined,
    notifySuccess: () => undefined,
    translate: (key) => key,
  };
  attachRootListenerSets(connection, context);
  client.setQueryData(['session'], {
    data: { member_id: ME, unread_chats: { unread_private_chats: 0, unread_group_chats: 0, unread_group_cases: 0 }, unread_mentions: { unread_private_mentions: 0, unread_group_mentions: 0, unread_group_case_mentions: 0 } },
  });
  client.setQueryData(chatKeys.list(GROUPS), [{ id: 'g1', is_group: true, unread_count: 0, has_threads: false, participants: [] }]);
  client.setQueryData(chatKeys.threadList('g1', {}), [{ id: 't1', chat_id: 'g1', name: 'Hearing', unread_count: 0, participants: [{ workspace_member: { id: OTHER } }] }]);
  client.setQueryData(chatKeys.details('t1'), { id: 't1', chat_id: 'g1', participants: [{ workspace_member: { id: OTHER } }] });
  client.setQueryData(chatKeys.timeline('t1'), page([{ id: '50', sender_id: OTHER, checklist_items: [{ id: '1', title: 'Old', is_completed: false }, { id: null, title: 'mine, unsaved' }] }]));
});

describe('thread events', () => {
  it('a new message raises the thread row, not its parent, and the groups counter', () => {
    connection.deliver('thread:message:new', { chatId: 'g1', threadId: 't1', isGroup: true, message: { id: '51', sender_id: OTHER, content: '<p>hi</p>', created_at: '2026-12-15T10:00:00Z' } });
    expect(threadRow()).toMatchObject({ unread_count: 1, last_message: { id: '51' } });
    expect(parentRow().unread_count).toBe(0);
    expect(counters().unread_group_chats).toBe(1);
    expect(timeline('t1').map((message) => message.id)).toEqual(['51', '50']);
  });

  it.each(['thread:created', 'thread:activated', 'thread:closed', 'thread:opened'])('%s marks the parent and refetches its threads and the session', (event) => {
    const refreshed = refreshes();
    connection.deliver(event, { chatId: 'g1' });
    expect(parentRow().has_threads).toBe(true);
    expect(refreshed()).toEqual(expect.arrayContaining(['["chats-threads","g1"]', '["session"]']));
  });

  it('thread:updated refetches the parent\'s threads only', () => {
    const refreshed = refreshes();
    connection.deliver('thread:updated', { chatId: 'g1' });
    expect(refreshed()).toEqual(['["chats-threads","g1"]']);
    expect(parentRow().has_threads).toBe(false);
  });

  it('another member joining is added to the row and the details', () => {
    connection.deliver('thread:participant:joined', { chatId: 'g1', threadId: 't1', members: [{ workspace_member_id: '12', name: 'Reem' }] });
    expect(threadRow().participants?.map((entry) => String(entry.workspace_member?.id))).toEqual([OTHER, '12']);
    const details = client.getQueryData<Conversation>(chatKeys.details('t1'))!;
    expect(details.participants?.map((entry) => String(entry.workspace_member?.id))).toEqual([OTHER, '12']);
  });

  it.each([
    ['thread:participant:joined', true],
    ['thread:participant:left', false],
  ])('%s about me marks the parent and refetches its threads and the session', (event, present) => {
    const refreshed = refreshes();
    connection.deliver(event, { chatId: 'g1', threadId: 't1', members: [{ workspace_member_id: ME, name: 'Me' }] });
    expect(parentRow().has_threads).toBe(true);
    expect(refreshed()).toEqual(expect.arrayContaining(['["chats-threads","g1"]', '["session"]']));
    expect(threadRow().participants?.some((entry) => String(entry.workspace_member?.id) === ME)).toBe(present);
  });

  it('a checklist update replaces the saved items and keeps unsaved ones', () => {
    const items: ChecklistItem[] = [
      { id: '1', title: 'Old', is_completed: true },
      { id: '2', title: 'New', is_completed: false },
    ];
    connection.deliver('thread:message:checklist:updated', { message_id: '50', thread_id: 't1', message: { checklist_items: items } });
    expect(timeline('t1')[0].checklist_items?.map((item) => [item.title, item.is_completed ?? false])).toEqual([
      ['Old', true],
      ['New', false],
      ['mine, unsaved', false],
    ]);
  });

  it('a deleted thread message leaves the thread timeline', () => {
    connection.deliver('thread:message:deleted', { messageId: '50', threadId: 't1' });
    expect(timeline('t1')).toEqual([]);
  });
});
