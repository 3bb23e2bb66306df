// @vitest-environment jsdom
// Reading in a thread: the server hears of the parent conversation, the thread's own row goes down.
import { QueryClient } from '@tanstack/react-query';
import { act } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { api } from '../../foundation/api';
import { connectRealtime } from '../../realtime/connection';
import { fakeConnections, type FakeConnection } from '../../test/fakeConnection';
import { ME, OTHER } from '../../test/fixtures';
import { renderWithProviders, testLanguageReady } from '../../test/render';
import { chatKeys } from '../model/keys';
import type { ChatMessage, Conversation, ConversationChatType } from '../model/types';
import { useReadReporting, type ReadReporting } from '../pane/useReadReporting';
import { activeThreadsQuery } from './threadQueries';

beforeAll(() => testLanguageReady);

let socket: FakeConnection;
let client: QueryClient;

const CASES = { is_group: true, type: 'case' };
const message = (id: string): ChatMessage => ({ id, sender_id: OTHER, chat_id: 'c1', thread_id: 't1', created_at: `2026-12-15T10:0${id.at(-1)}:00Z`, receipts: [] });
const rowOf = (parent: string) => client.getQueryData<Conversation[]>(chatKeys.threadList(parent, {}))![0];
const counters = () => (client.getQueryData(['session']) as { data: { unread_chats: Record<string, number> } }).data.unread_chats;

function Probe({ thread, chatType, out }: { thread: Conversation; chatType: ConversationChatType; out: { reading?: ReadReporting } }) {
  out.reading = useReadReporting({ conversationId: String(thread.id), chatType, conversation: thread, messages: [message('61'), message('62')], memberId: ME });
  return null;
}

afterEach(() => vi.restoreAllMocks());

beforeEach(() => {
  const made = fakeConnections({ connected: true });
  connectRealtime('ws-1');
  socket = made[0];
  client = new QueryClient();
  client.setQueryData(['session'], {
    data: { member_id: ME, unread_chats: { unread_private_chats: 0, unread_group_chats: 4, unread_group_cases: 5 }, unread_mentions: { unread_private_mentions: 0, unread_group_mentions: 0, unread_group_case_mentions: 0 } },
  });
  client.setQueryData(chatKeys.list(CASES), [{ id: 'c1', is_group: true, case_id: '3', unread_count: 3 }]);
  client.setQueryData(chatKeys.threadList('c1', {}), [{ id: 't1', chat_id: 'c1', case_id: '3', unread_count: 2 }]);
});

describe('read marking in a thread', () => {
  it('reports the parent\'s id and lowers the thread row and the cases counter, not the parent row', () => {
    const out: { reading?: ReadReporting } = {};
    const rendered = renderWithProviders(<Probe thread={rowOf('c1')} chatType="cases-threads" out={out} />, { client });
    act(() => out.reading!.reportNewest());
    expect(socket.emitted.filter(([event]) => event === 'chat:messages:read-all')).toEqual([['chat:messages:read-all', { chatId: 'c1', messageId: '62' }]]);
    expect(rowOf('c1').unread_count).toBe(0);
    expect(client.getQueryData<Conversation[]>(chatKeys.list(CASES))![0].unread_count).toBe(3);
    expect(counters()).toMatchObject({ unread_group_cases: 3, unread_group_chats: 4 });
    rendered.unmount();
  });

  // The parent's thread list is refetched as the thread opens; its answer may have left the server
  // before the read mark reached it, still counting the message the member has just read.
  it.each([
    ['the same last message with the old count', { id: '62', created_at: '2026-12-15T10:02:00Z' }, 1, 0],
    ['an older last message', { id: '61', created_at: '2026-12-15T10:01:00Z' }, 2, 0],
    ['a newer message the member has not seen', { id: '63', created_at: '2026-12-15T10:03:00Z' }, 1, 1],
    ['another message of the same time', { id: '64', created_at: '2026-12-15T10:02:00Z' }, 1, 1],
  ])('a list answer in flight during the read, with %s, leaves the row at its true count', async (_case, lastMessage, sent, expected) => {
    let answer: (list: Conversation[]) => void = () => {};
    vi.spyOn(api, 'getItem').mockImplementation(() => new Promise((resolve) => (answer = (data) => resolve({ data } as never))));
    const refetch = client.fetchQuery(activeThreadsQuery('c1', {}));
    const out: { reading?: ReadReporting } = {};
    const rendered = renderWithProviders(<Probe thread={rowOf('c1')} chatType="cases-threads" out={out} />, { client });
    act(() => out.reading!.reportNewest());
    expect(rowOf('c1').unread_count).toBe(0);
    await act(async () => {
      answer([{ id: 't1', chat_id: 'c1', case_id: '3', unread_count: sent, un_read_mentions_count: sent, last_message: lastMessage }]);
      await refetch;
    });
    expect(rowOf('c1')).toMatchObject({ unread_count: expected, un_read_mentions_count: expected });
    rendered.unmount();
  });
});
