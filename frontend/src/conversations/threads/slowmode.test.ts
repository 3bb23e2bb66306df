// @vitest-environment jsdom
// A thread message goes out with an acknowledgement; the server's refusal (slowmode) shows as not
// sent, with the server's own text, and nothing is sent again until Retry.
import { QueryClient } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { connectRealtime } from '../../realtime/connection';
import { toast } from '../../foundation/shell/toast';
import { fakeConnections, type FakeConnection } from '../../test/fakeConnection';
import { NOT_DELIVERED, resetOutbox, retrySend, sendMessage } from '../delivery/outbox';
import { uploadStore } from '../delivery/uploadStore';
import { chatKeys } from '../model/keys';
import type { ChatMessage, Conversation, TimelineData } from '../model/types';

const WAIT = 60_000;
const thread: Conversation = { id: 't1', chat_id: 'g1', name: 'Hearings', is_group: true };
const draft = (): ChatMessage => ({ id: '', chat_id: 'g1', thread_id: 't1', sender_id: '7', content: '<p>again</p>', created_at: '2026-01-01T00:01:00Z', attachments: [] });

let client: QueryClient;
let socket: FakeConnection;
let replies: unknown[];
const sent = () => socket.emitted.filter(([event]) => event === 'thread:message:send');

beforeEach(() => {
  vi.useFakeTimers();
  client = new QueryClient();
  client.setQueryData<TimelineData>(chatKeys.timeline('t1'), { pages: [{ data: [], hasNextPage: false }], pageParams: [-1] } as unknown as TimelineData);
  replies = [];
});

afterEach(() => {
  resetOutbox();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** The connection made for the workspace, answering each thread message with the next reply. */
function answering(...answers: unknown[]) {
  replies = answers;
  const made = fakeConnections({ connected: true });
  connectRealtime('ws-answering');
  socket = made[0];
  const emit = socket.emit.bind(socket);
  socket.emit = ((event: string, payload?: unknown, ack?: (reply: unknown) => void) => {
    emit(event, payload);
    if (event === 'thread:message:send') ack?.(replies.shift());
    return socket;
  }) as typeof socket.emit;
}

describe('slowmode refusal', () => {
  it.each([
    ['refused: not sent, with the server\'s text', { ok: false, message: 'Slowmode is on: wait 42 seconds before sending again', code: 'ERA_0042' }, NOT_DELIVERED, 1],
    ['accepted: nothing shown', { ok: true, data: {} }, null, 0],
    ['no answer body: nothing shown', undefined, null, 0],
  ])('%s', async (_name, reply, error, toasts) => {
    answering(reply);
    const shown = vi.spyOn(toast, 'error').mockImplementation(() => '' as never);
    const tempId = sendMessage(client, draft(), thread, { echoWaitMs: WAIT, upload: async () => [], fetchNewest: async () => [] });
    await vi.advanceTimersByTimeAsync(0);
    expect(sent()).toHaveLength(1);
    expect(sent()[0][1]).toMatchObject({ threadId: 't1', tempMessageId: tempId });
    expect(uploadStore.get(tempId).error).toBe(error);
    expect(shown).toHaveBeenCalledTimes(toasts);
    if (toasts) expect(shown).toHaveBeenCalledWith('Slowmode is on: wait 42 seconds before sending again');
  });

  it('a refused message waits for Retry, which sends it once more', async () => {
    answering({ ok: false, message: 'Slowmode is on: wait 5 seconds before sending again' }, { ok: true });
    vi.spyOn(toast, 'error').mockImplementation(() => '' as never);
    const tempId = sendMessage(client, draft(), thread, { echoWaitMs: WAIT, upload: async () => [], fetchNewest: async () => [] });
    await vi.advanceTimersByTimeAsync(WAIT * 2);
    expect(sent()).toHaveLength(1);
    retrySend(tempId);
    await vi.advanceTimersByTimeAsync(0);
    expect(sent()).toHaveLength(2);
    expect(uploadStore.get(tempId).error).toBeNull();
  });
});
