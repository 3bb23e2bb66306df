import { QueryClient } from '@tanstack/react-query';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { chatKeys } from '../model/keys';
import type { Conversation, TimelineData } from '../model/types';
import { FakeConnection } from '../../test/fakeConnection';
import { ME, OTHER } from '../../test/fixtures';
import type { ListenerContext } from './context';
import { ROOT_SETS, attachRootListenerSets } from './rootSets';

let client: QueryClient;
let connection: FakeConnection;
let sound: ReturnType<typeof vi.fn<() => void>>;
let open: { id: string | null; chatView: boolean };

function context(overrides: Partial<ListenerContext> = {}): ListenerContext {
  return {
    client,
    memberId: () => ME,
    openConversationId: () => open.id,
    chatViewShowing: () => open.chatView,
    contactsFilter: () => false,
    playMessageSound: () => sound(),
    notifySuccess: () => undefined,
    translate: (key) => key,
    ...overrides,
  };
}

const page = (data: unknown[]) => ({ pages: [{ data, nextPage: undefined, lastMessage: undefined, hasNextPage: false }], pageParams: [-1] });
const counters = () => (client.getQueryData(['session']) as { data: Record<string, Record<string, number>> }).data;
const timelineIds = (id: string) => client.getQueryData<TimelineData>(chatKeys.timeline(id))?.pages[0].data.map((m) => m.id || m.temp_id);
const listed = (params: Record<string, unknown>) => client.getQueryData<Conversation[]>(chatKeys.list(params))?.[0];

beforeEach(() => {
  client = new QueryClient();
  connection = new FakeConnection();
  sound = vi.fn<() => void>();
  open = { id: null, chatView: true };
  client.setQueryData(['session'], {
    data: {
      id: 'u7',
      workspace_id: 'w1',
      member_id: ME,
      unread_chats: { unread_private_chats: 0, unread_group_chats: 0, unread_group_cases: 0 },
      unread_mentions: { unread_private_mentions: 0, unread_group_mentions: 0, unread_group_case_mentions: 0 },
      unread_channels: 1,
    },
  });
  client.setQueryData(chatKeys.list({ is_group: true, type: 'team' }), [{ id: '1', is_group: true, unread_count: 0, un_read_mentions_count: 0 }]);
  client.setQueryData(chatKeys.timeline('1'), page([{ id: '10', sender_id: OTHER, created_at: 't0' }]));
});

describe('attaching and detaching', () => {
  it('attaches every handler once and removes exactly its own', () => {
    const foreign = () => undefined;
    connection.on('chat:message:new', foreign);
    connection.on('connect', foreign);
    const detach = attachRootListenerSets(connection, context());
    const names = ROOT_SETS.flatMap((make) => Object.keys(make(context())));
    expect(names).toContain('chat:message:new');
    expect(names).toContain('sms:mobile-link:new-message');
    expect(names).toContain('case-mutation');
    expect(names).toContain('channel:conversation:mutation');
    for (const name of names) expect(connection.listenerCount(name)).toBe(name === 'chat:message:new' ? 2 : 1);

    detach();
    detach();
    expect(connection.events().sort()).toEqual(['chat:message:new', 'connect']);
    expect(connection.listenerCount('chat:message:new')).toBe(1);
  });

  it('a second attachment on a new connection does not touch the first', () => {
    const other = new FakeConnection();
    const detachFirst = attachRootListenerSets(connection, context());
    const detachSecond = attachRootListenerSets(other, context());
    detachFirst();
    expect(connection.events()).toEqual([]);
    expect(other.listenerCount('chat:message:new')).toBe(1);
    detachSecond();
    expect(other.events()).toEqual([]);
  });
});

describe('batched application', () => {
  /** A schedule the test fires by hand. */
  function manualSchedule() {
    const due: (() => void)[] = [];
    return { schedule: vi.fn((flush: () => void) => (due.push(flush), () => due.splice(due.indexOf(flush), 1))), fire: () => due.splice(0).forEach((flush) => flush()), due };
  }
  const message = (id: number) => ({ chatId: 1, isGroup: true, message: { id, sender_id: OTHER, content: `<p>${id}</p>`, created_at: `2026-03-01T10:00:0${id % 10}Z` } });

  it('holds a burst until the schedule fires, then applies it in arrival order inside one batch', () => {
    const timer = manualSchedule();
    const batch = vi.fn((work: () => void) => work());
    attachRootListenerSets(connection, context(), { schedule: timer.schedule, batch });
    connection.deliver('chat:message:new', message(11));
    connection.deliver('chat:message:new', message(12));
    connection.deliver('chat:message:deleted', { chatId: 1, messageId: 11 });
    expect(timelineIds('1')).toEqual(['10']);
    expect(timer.schedule).toHaveBeenCalledTimes(1);

    timer.fire();
    expect(batch).toHaveBeenCalledTimes(1);
    expect(timelineIds('1')).toEqual(['12', '10']);
    expect(listed({ is_group: true, type: 'team' })?.unread_count).toBe(2);

    connection.deliver('chat:message:new', message(13));
    expect(timer.schedule).toHaveBeenCalledTimes(2);
  });

  it('a failing handler is logged and the events after it still apply', () => {
    const timer = manualSchedule();
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let calls = 0;
    // The first event finds no session and fails outside the per-edit wrapping.
    const memberId = () => {
      calls += 1;
      if (calls === 1) throw new Error('no session');
      return ME;
    };
    attachRootListenerSets(connection, context({ memberId }), { schedule: timer.schedule });
    connection.deliver('chat:message:new', message(11));
    connection.deliver('chat:message:new', message(12));
    expect(() => timer.fire()).not.toThrow();
    expect(errors).toHaveBeenCalledWith('Realtime event failed:', expect.any(Error));
    expect(timelineIds('1')).toEqual(['12', '10']);
    errors.mockRestore();
  });

  it('detaching applies what is held and cancels the schedule', () => {
    const timer = manualSchedule();
    const detach = attachRootListenerSets(connection, context(), { schedule: timer.schedule });
    connection.deliver('chat:message:new', message(11));
    detach();
    expect(timelineIds('1')).toEqual(['11', '10']);
    expect(timer.due).toEqual([]);
    expect(connection.events()).toEqual([]);
  });
});

describe('new messages', () => {
  beforeEach(() => {
    attachRootListenerSets(connection, context());
  });

  const newMessage = (extra: Record<string, unknown> = {}, message: Record<string, unknown> = {}) => ({
    chatId: 1,
    isGroup: true,
    message: { id: 11, sender_id: OTHER, content: '<p>hi</p>', created_at: '2026-03-01T10:00:00Z', ...message },
    ...extra,
  });

  it("someone else's message: timeline, list, counters and sound", () => {
    connection.deliver('chat:message:new', newMessage());
    expect(timelineIds('1')).toEqual(['11', '10']);
    expect(listed({ is_group: true, type: 'team' })).toMatchObject({ unread_count: 1, last_message: { id: '11', content: '<p>hi</p>' }, last_message_at: '2026-03-01T10:00:00Z' });
    expect(counters().unread_chats.unread_group_chats).toBe(1);
    expect(counters().unread_mentions.unread_group_mentions).toBe(0);
    expect(sound).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['from me', { id: null, chatView: true }, ME, 0],
    ['open conversation while the chat view shows', { id: '1', chatView: true }, OTHER, 0],
    ['open conversation but another route shows', { id: '1', chatView: false }, OTHER, 1],
    ['another conversation is open', { id: '2', chatView: true }, OTHER, 1],
  ])('sound: %s', (_name, state, sender, plays) => {
    open = state;
    connection.deliver('chat:message:new', newMessage({}, { sender_id: sender }));
    expect(sound).toHaveBeenCalledTimes(plays);
  });

  it('the open conversation still raises the unread counter', () => {
    open = { id: '1', chatView: true };
    connection.deliver('chat:message:new', newMessage());
    expect(counters().unread_chats.unread_group_chats).toBe(1);
  });

  it('my echo replaces the optimistic copy without sound or counters', () => {
    client.setQueryData(chatKeys.timeline('1'), page([{ id: '', temp_id: 'temp_5_a', sender_id: ME }, { id: '10', sender_id: OTHER }]));
    connection.deliver('chat:message:new', newMessage({ tempMessageId: 'temp_5_a' }, { sender_id: Number(ME) }));
    expect(timelineIds('1')).toEqual(['11', '10']);
    expect(listed({ is_group: true, type: 'team' })).toMatchObject({ unread_count: 0, last_message: { id: '11' } });
    expect(counters().unread_chats.unread_group_chats).toBe(0);
    expect(sound).not.toHaveBeenCalled();
  });

  it('a mention of me in a case thread raises the case counters', () => {
    client.setQueryData(chatKeys.timeline('t1'), page([]));
    connection.deliver('thread:message:new', { chatId: 'c1', threadId: 't1', isGroup: true, caseId: 4, message: { id: 12, sender_id: OTHER, mentions: [{ id: 7, name: 'Me' }] } });
    expect(counters().unread_chats.unread_group_cases).toBe(1);
    expect(counters().unread_mentions.unread_group_case_mentions).toBe(1);
    expect(timelineIds('t1')).toEqual(['12']);
  });

  it('a message in a conversation no list holds refetches the lists once per burst; a listed one does not', () => {
    const invalidate = vi.spyOn(client, 'invalidateQueries');
    connection.deliver('chat:message:new', newMessage());
    expect(invalidate).not.toHaveBeenCalled();
    connection.deliver('chat:message:new', newMessage({ chatId: 77, isGroup: false }, { id: 21 }));
    connection.deliver('chat:message:new', newMessage({ chatId: 77, isGroup: false }, { id: 22 }));
    expect(invalidate.mock.calls).toEqual([[{ queryKey: ['chats-query'] }]]);
  });

  it('one failing edit does not stop the others', () => {
    sound.mockImplementation(() => {
      throw new Error('no audio');
    });
    client.setQueryData(chatKeys.timeline('1'), { broken: true });
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => connection.deliver('chat:message:new', newMessage())).not.toThrow();
    expect(counters().unread_chats.unread_group_chats).toBe(1);
    expect(listed({ is_group: true, type: 'team' })?.unread_count).toBe(1);
    expect(errors).toHaveBeenCalledTimes(2);
    errors.mockRestore();
  });
});

describe('other conversation events', () => {
  beforeEach(() => {
    attachRootListenerSets(connection, context());
  });

  it('reactions go to the thread timeline when the event names a thread', () => {
    client.setQueryData(chatKeys.timeline('t1'), page([{ id: '10', reacts: [] }]));
    connection.deliver('chat:message:reacted', { chatId: '1', threadId: 't1', messageId: 10, react: 'x', workspaceMemberId: 5 });
    expect(client.getQueryData<TimelineData>(chatKeys.timeline('t1'))?.pages[0].data[0].reacts).toEqual([{ react: 'x', count: 1, participants: [{ id: '5', name: '' }] }]);
    expect(client.getQueryData<TimelineData>(chatKeys.timeline('1'))?.pages[0].data[0].reacts).toBeUndefined();
    connection.deliver('chat:message:unreacted', { chatId: '1', threadId: 't1', messageId: 10, react: 'x', workspaceMemberId: '5' });
    expect(client.getQueryData<TimelineData>(chatKeys.timeline('t1'))?.pages[0].data[0].reacts).toEqual([]);
  });

  it('a bulk read without ids changes nothing and refetches nothing', () => {
    const refetch = vi.spyOn(client, 'invalidateQueries');
    const before = client.getQueryData(chatKeys.timeline('1'));
    connection.deliver('chat:read:bulk-update', { chat_id: '1', member_id: '5' });
    expect(client.getQueryData(chatKeys.timeline('1'))).toBe(before);
    expect(refetch).not.toHaveBeenCalled();
  });

  it('presence: online twice leaves one entry, offline for an absent user changes nothing', () => {
    connection.deliver('chat:member:online', { userId: 55, memberId: 5, name: 'Five' });
    connection.deliver('chat:member:online', { userId: '55', memberId: '5', name: 'Five' });
    expect(listed({ is_group: true, type: 'team' })?.online_participants).toEqual([{ memberId: '5', memberName: 'Five', userId: '55' }]);
    const before = listed({ is_group: true, type: 'team' });
    connection.deliver('chat:member:offline', { userId: '99', memberId: '9' });
    expect(listed({ is_group: true, type: 'team' })).toBe(before);
  });

  it('being added to a conversation refetches the lists and the session', () => {
    const invalidate = vi.spyOn(client, 'invalidateQueries');
    const refetch = vi.spyOn(client, 'refetchQueries');
    connection.deliver('chat:member:added', { chatId: '1', members: [{ workspace_member_id: 7, name: 'Me' }] });
    expect(invalidate).toHaveBeenCalledWith({ queryKey: ['chats-query'] });
    expect(refetch).toHaveBeenCalledWith({ queryKey: ['session'] });
    expect(listed({ is_group: true, type: 'team' })?.participants).toEqual([{ workspace_member: { id: '7', user: { name: 'Me' } }, chat_id: '' }]);
  });
});

describe('module mutations and channels', () => {
  beforeEach(() => {
    attachRootListenerSets(connection, context());
  });

  it.each(['case-mutation', 'task-mutation', 'team-mutation', 'leave-request-mutation'])('%s is acknowledged with {"ok": true}', (event) => {
    const ack = vi.fn();
    connection.deliver(event, { action: 'update', recordId: ['1'], data: {} }, ack);
    expect(ack).toHaveBeenCalledWith({ ok: true });
  });

  it('the acknowledgement goes even when the refetch fails', () => {
    vi.spyOn(client, 'invalidateQueries').mockImplementation(() => {
      throw new Error('cache gone');
    });
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const ack = vi.fn();
    connection.deliver('team-mutation', { action: 'create', recordId: '1' }, ack);
    expect(ack).toHaveBeenCalledWith({ ok: true });
    errors.mockRestore();
  });

  it('team-mutation refreshes the member lists', () => {
    const invalidate = vi.spyOn(client, 'invalidateQueries');
    connection.deliver('team-mutation', { action: 'delete', recordId: '1' }, () => undefined);
    expect(invalidate.mock.calls.map(([filters]) => filters?.queryKey)).toEqual([['team-query'], ['team-dropdown']]);
  });

  it.each([
    ['an object', { data: { unreadDelta: 2 } }, 3],
    ['a one-element list', [{ data: { unreadDelta: 2 } }], 3],
    ['a delta below the floor', { data: { unreadDelta: -3 } }, 0],
  ])('channel mutation as %s', (_name, payload, unread) => {
    connection.deliver('channel:conversation:mutation', payload);
    expect(counters().unread_channels).toBe(unread);
  });

  it('pin-workflow of my own account replaces the session workflow; another member changes nothing', () => {
    connection.deliver('pin-workflow', { userId: 'u8', workspaceId: 'w1', id: 3, name: 'Other' });
    expect((client.getQueryData(['session']) as { data: Record<string, unknown> }).data.workflow).toBeUndefined();
    connection.deliver('pin-workflow', { userId: 'u7', workspaceId: 'w1', id: 3, name: 'Litigation', is_default: false });
    expect((client.getQueryData(['session']) as { data: Record<string, unknown> }).data.workflow).toMatchObject({ id: 3, name: 'Litigation' });
  });
});

describe('events no view handles yet', () => {
  const smsEvents = [
    'sms:mobile-link:generated', 'sms:mobile-link:verify:success', 'sms:mobile-link:new-message', 'sms:mobile-link:update-sms-workflow',
    'sms:mobile-link:stop-sync-new-message', 'sms:mobile-link:update-device-info', 'sms:mobile-device:offline', 'sms:mobile-device:online',
    'sms:mobile-link:expired', 'sms:mobile-link:verify',
  ];
  const callEvents = [
    'video-chat:session:start', 'video-chat:session:end', 'video-chat:participant:joined', 'video-chat:participant:left',
    'video-chat:microphone:toggled', 'video-chat:recording:started', 'video-chat:recording:stopping', 'video-chat:recording:completed', 'video-chat:recording:failed',
  ];
  const payloads: unknown[] = [undefined, null, 'text', 42, [], {}, { data: null, message: null, category: 'TASK' }];

  it.each([...smsEvents, ...callEvents])('%s with any payload does not throw', (event) => {
    attachRootListenerSets(connection, context());
    for (const payload of payloads) expect(() => connection.deliver(event, payload)).not.toThrow();
  });

  it('a new SMS counts in ALL and its category for the current filter, with the sound', () => {
    const session = client.getQueryData(['session']) as { data: Record<string, unknown> };
    client.setQueryData(['session'], {
      data: {
        ...session.data,
        unread_sms_by_category: [
          { category: 'ALL', with_sender: false, count: 1 },
          { category: 'TASK', with_sender: false, count: 0 },
          { category: 'ALL', with_sender: true, count: 5 },
        ],
      },
    });
    attachRootListenerSets(connection, context());
    connection.deliver('sms:mobile-link:new-message', { category: 'TASK', message: 'x' });
    expect((client.getQueryData(['session']) as { data: { unread_sms_by_category: { count: number }[] } }).data.unread_sms_by_category.map((entry) => entry.count)).toEqual([2, 1, 5]);
    expect(sound).toHaveBeenCalledTimes(1);
  });
});
