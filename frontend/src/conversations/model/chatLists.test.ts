import { describe, expect, it, beforeEach } from 'vitest';
import { chatListParams, chatListQuery, bumpConversation, markKindReadLocally, setMentionCount, setUnreadCount } from './chatLists';
import { QueryClient } from '@tanstack/react-query';
import { ME, chat, timeline } from '../../test/fixtures';
import { chatKeys } from './keys';
import type { Conversation, TimelineData } from './types';
import { addSessionCounter, readCounters } from './cache/sessionCounters';

describe('section list requests', () => {
  it.each([
    ['chat', '', { is_group: false }],
    ['groups', '?groupsList_search=lit&chatsList_search=x', { is_group: true, type: 'team', search: 'lit' }],
    ['cases', '?casesChatsList_status=open&other=1', { type: 'case', status: 'open' }],
  ] as const)('%s with %j asks for %j', (section, search, params) => {
    expect(chatListParams(section, search)).toEqual(params);
    expect(chatListQuery(section, search).queryKey).toEqual(['chats-query', JSON.stringify(params)]);
  });
});

let client: QueryClient;
const session = (unread: Record<string, number>, mentions: Record<string, number> = {}) => ({ data: { member_id: ME, unread_chats: unread, unread_mentions: mentions } });

beforeEach(() => {
  client = new QueryClient();
});

describe('counters', () => {
  it.each([
    ['raises', 2, 1, 3],
    ['a counter at 0 lowered by 1 stays 0', 0, -1, 0],
    ['never below 0', 2, -5, 0],
  ])('%s', (_name, start, delta, end) => {
    client.setQueryData(['session'], session({ unread_group_chats: start }));
    addSessionCounter(client, 'unread_group_chats', delta);
    expect(readCounters(client)?.unread_chats?.unread_group_chats).toBe(end);
  });

  it('without a cached session nothing happens', () => {
    addSessionCounter(client, 'unread_private_chats', 1);
    expect(client.getQueryData(['session'])).toBeUndefined();
  });

  it('mention counters live in their own group', () => {
    client.setQueryData(['session'], session({ unread_private_chats: 1 }, { unread_group_case_mentions: 0 }));
    addSessionCounter(client, 'unread_group_case_mentions', 1);
    expect(readCounters(client)).toMatchObject({ unread_chats: { unread_private_chats: 1 }, unread_mentions: { unread_group_case_mentions: 1 } });
  });

  it('setUnreadCount marks my receipt, sets the count in every list and lowers the session once', () => {
    client.setQueryData(['session'], session({ unread_group_chats: 10 }));
    client.setQueryData(chatKeys.list({ is_group: true, type: 'team' }), [chat('1', { is_group: true, unread_count: 5 })]);
    client.setQueryData(chatKeys.list({ is_group: true, type: 'team', search: 'c' }), [chat('1', { is_group: true, unread_count: 5 })]);
    const data = timeline(['3']);
    data.pages[0].data[0].receipts = [{ id: ME, read_at: null }];
    client.setQueryData(chatKeys.timeline('1'), data);

    setUnreadCount(client, '1', 2, '3', 'unread_group_chats', ME);

    const lists = client.getQueriesData<Conversation[]>({ queryKey: chatKeys.lists() });
    expect(lists.map(([, list]) => list?.[0].unread_count)).toEqual([2, 2]);
    expect(readCounters(client)?.unread_chats?.unread_group_chats).toBe(7);
    expect(client.getQueryData<TimelineData>(chatKeys.timeline('1'))?.pages[0].data[0].receipts?.[0].read_at).toBeTruthy();
  });

  it('setMentionCount lowers the mention counter', () => {
    client.setQueryData(['session'], session({}, { unread_private_mentions: 3 }));
    client.setQueryData(chatKeys.list({ is_group: false }), [chat('1', { un_read_mentions_count: 2 })]);
    setMentionCount(client, '1', 0, 'unread_private_mentions');
    expect(readCounters(client)?.unread_mentions?.unread_private_mentions).toBe(1);
  });

  it('bump changes lists and thread lists, never details', () => {
    client.setQueryData(chatKeys.list({ is_group: false }), [chat('1')]);
    client.setQueryData(chatKeys.threadList('g', {}), { data: [chat('1')] });
    client.setQueryData(chatKeys.details('1'), chat('1'));
    bumpConversation(client, '1', { id: '9', created_at: 't' }, { mentionsMe: false, fromMe: false });
    expect(client.getQueryData<Conversation[]>(chatKeys.list({ is_group: false }))?.[0].unread_count).toBe(1);
    expect(client.getQueryData<{ data: Conversation[] }>(chatKeys.threadList('g', {}))?.data[0].unread_count).toBe(1);
    expect(client.getQueryData<Conversation>(chatKeys.details('1'))?.unread_count).toBe(0);
  });
});

describe('mark all read by kind, locally', () => {
  it('zeroes groups and their threads, reads my receipt on their last messages, zeroes the group counter only', () => {
    client.setQueryData(['session'], session({ unread_group_chats: 4, unread_group_cases: 2 }, { unread_group_mentions: 1 }));
    client.setQueryData(chatKeys.list({ is_group: true, type: 'team' }), [chat('g', { is_group: true, unread_count: 3, last_message: { id: '30' } })]);
    client.setQueryData(chatKeys.list({ type: 'case' }), [chat('c', { is_group: true, case_id: '8', unread_count: 2, last_message: { id: '40' } })]);
    client.setQueryData(chatKeys.threadList('g', {}), [chat('t', { chat_id: 'g', unread_count: 1 })]);
    const data = timeline(['30']);
    data.pages[0].data[0].receipts = [{ id: ME, read_at: null }];
    client.setQueryData(chatKeys.timeline('g'), data);

    markKindReadLocally(client, 'group', ME, 'now');

    expect(client.getQueryData<Conversation[]>(chatKeys.list({ is_group: true, type: 'team' }))?.[0].unread_count).toBe(0);
    expect(client.getQueryData<Conversation[]>(chatKeys.threadList('g', {}))?.[0].unread_count).toBe(0);
    expect(client.getQueryData<Conversation[]>(chatKeys.list({ type: 'case' }))?.[0].unread_count).toBe(2);
    expect(client.getQueryData<TimelineData>(chatKeys.timeline('g'))?.pages[0].data[0].receipts?.[0].read_at).toBe('now');
    expect(readCounters(client)).toMatchObject({ unread_chats: { unread_group_chats: 0, unread_group_cases: 2 }, unread_mentions: { unread_group_mentions: 1 } });
  });
});
