// @vitest-environment jsdom
import { QueryClient } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { connectRealtime } from '../../realtime/connection';
import { fakeConnections, type FakeConnection } from '../../test/fakeConnection';
import { chatKeys } from '../model/keys';
import { mergeIncomingMessage } from '../model/messageTimeline';
import type { ChatMessage, Conversation, TimelineData } from '../model/types';
import { afterReconnect } from './reconnect';
import { NOT_DELIVERED, resetOutbox, retrySend, sendMessage, type OutboxDeps } from './outbox';
import { uploadStore } from './uploadStore';

const ME = '7';
const WAIT = 1000;
const conversation: Conversation = { id: '10', name: 'Team', is_group: true, storage_space_id: '5' };
const stored = (id: string, extra: Partial<ChatMessage> = {}): ChatMessage => ({ id, chat_id: '10', sender_id: '9', content: `m${id}`, created_at: `2026-01-01T00:00:${id.padStart(2, '0')}Z`, ...extra });
const draft = (): ChatMessage => ({ id: '', chat_id: '10', sender_id: ME, content: '<p>hello</p>', created_at: '2026-01-01T00:01:00Z', attachments: [] });

let client: QueryClient;
let made: FakeConnection[];
let newest: ChatMessage[];
let fetches: number;
let deps: Partial<OutboxDeps>;

const sends = () => made.flatMap((connection) => connection.emitted.filter(([event]) => event === 'chat:message:send'));
const shown = () => client.getQueryData<TimelineData>(chatKeys.timeline('10'))!.pages[0].data.map((message) => message.id || message.temp_id);
const flush = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
  made = fakeConnections({ connected: true });
  client = new QueryClient();
  client.setQueryData<TimelineData>(chatKeys.timeline('10'), { pages: [{ data: [stored('2'), stored('1')], hasNextPage: false }], pageParams: [-1] } as TimelineData);
  newest = [stored('2'), stored('1')];
  fetches = 0;
  deps = {
    echoWaitMs: WAIT,
    upload: async () => [],
    fetchNewest: async () => {
      fetches += 1;
      return newest;
    },
  };
});

afterEach(() => {
  resetOutbox();
  vi.useRealTimers();
});

describe('the outbox', () => {
  it('emits once as soon as the message is written, with no row drawn', async () => {
    connectRealtime('ws');
    const tempId = sendMessage(client, draft(), conversation, deps);
    await flush();
    expect(sends()).toEqual([['chat:message:send', expect.objectContaining({ chatId: '10', tempMessageId: tempId })]]);
    expect(shown()).toEqual([tempId, '2', '1']);
  });

  it('waits for a connection object, then emits once', async () => {
    const tempId = sendMessage(client, draft(), conversation, deps);
    await flush();
    expect(sends()).toEqual([]);
    connectRealtime('ws');
    await flush();
    expect(sends()).toHaveLength(1);
    expect(sends()[0][1]).toMatchObject({ tempMessageId: tempId });
  });

  it('asks the server nothing when the echo comes in time', async () => {
    connectRealtime('ws');
    const tempId = sendMessage(client, draft(), conversation, deps);
    await flush();
    mergeIncomingMessage(client, { ...stored('3', { sender_id: ME }), temp_id: tempId }, '10', ME);
    await vi.advanceTimersByTimeAsync(WAIT * 3);
    expect(fetches).toBe(0);
    expect(shown()).toEqual(['3', '2', '1']);
  });

  it('no echo and not on the server: the message shows as not sent, and Retry sends it again', async () => {
    connectRealtime('ws');
    const tempId = sendMessage(client, draft(), conversation, deps);
    await flush();
    await vi.advanceTimersByTimeAsync(WAIT - 1);
    expect(fetches).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(fetches).toBe(1);
    expect(uploadStore.get(tempId).error).toBe(NOT_DELIVERED);
    expect(shown()).toEqual([tempId, '2', '1']);

    retrySend(tempId);
    await flush();
    expect(sends()).toHaveLength(2);
    expect(uploadStore.get(tempId).error).toBeNull();
  });

  it('no echo but stored: the stored copy replaces the optimistic one, once', async () => {
    connectRealtime('ws');
    const tempId = sendMessage(client, draft(), conversation, deps);
    await flush();
    newest = [stored('3', { sender_id: ME, temp_id: tempId }), ...newest];
    await vi.advanceTimersByTimeAsync(WAIT);
    expect(shown()).toEqual(['3', '2', '1']);
    expect(uploadStore.get(tempId).error).toBeNull();
  });

  it('on reconnect, a message emitted on the lost connection is checked at once', async () => {
    const socket = (connectRealtime('ws'), made[0]);
    socket.deliver('connect');
    const tempId = sendMessage(client, draft(), conversation, deps);
    await flush();
    socket.deliver('disconnect', 'transport close');
    socket.deliver('connect');
    afterReconnect();
    await flush();
    expect(fetches).toBe(1);
    expect(uploadStore.get(tempId).error).toBe(NOT_DELIVERED);
  });

  it('on reconnect, a message that waited in the send buffer gets its full wait', async () => {
    const socket = (connectRealtime('ws'), made[0]);
    socket.deliver('disconnect', 'transport close');
    sendMessage(client, draft(), conversation, deps);
    await flush();
    await vi.advanceTimersByTimeAsync(WAIT / 2);
    socket.deliver('connect');
    afterReconnect();
    await vi.advanceTimersByTimeAsync(WAIT - 1);
    expect(fetches).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(fetches).toBe(1);
  });
});
