import { describe, expect, it, beforeEach } from 'vitest';
import { cursorPath, timelineQuery, insertOptimisticMessage, mergeIncomingMessage, mergeNewerMessages, removeMessage } from './messageTimeline';
import { QueryClient } from '@tanstack/react-query';
import { ME, ids, msg, timeline } from '../../test/fixtures';
import { chatKeys } from './keys';
import type { TimelineData } from './types';

describe('message cursor', () => {
  const next = timelineQuery('5').getNextPageParam;
  const page = (hasNextPage: boolean, lastId?: string) => ({ data: [], nextPage: undefined, hasNextPage, lastMessage: lastId === undefined ? undefined : { id: lastId } });

  it.each([
    ['more older messages: the oldest id of the page', page(true, '40'), '40'],
    ['has_more false: no next page', page(false, '40'), undefined],
    ['has_more without a last message: no next page', page(true), undefined],
  ])('%s', (_name, last, expected) => {
    expect(next(last, [last], -1, [-1])).toBe(expected);
  });

  it('starts from the newest page and reads chats or threads', () => {
    expect(timelineQuery('5').initialPageParam).toBe(-1);
    expect(cursorPath(5)).toBe('/chats/5/messages/cursor');
    expect(cursorPath('t/1', 'thread')).toBe('/threads/t%2F1/messages/cursor');
  });
});

let client: QueryClient;

beforeEach(() => {
  client = new QueryClient();
});

describe('timeline operations on the cache', () => {
  it('an optimistic message creates the timeline of a conversation never opened', () => {
    const temp = insertOptimisticMessage(client, msg('', { sender_id: ME }), 42);
    const data = client.getQueryData<TimelineData>(chatKeys.timeline('42'));
    expect(ids(data)).toEqual([[temp]]);
    expect(data?.pageParams).toEqual([1]);
    expect(temp).toMatch(/^temp_\d+_[0-9a-z]+$/);
  });

  it('an incoming message for a conversation without timeline creates nothing', () => {
    mergeIncomingMessage(client, msg('1'), '42', ME);
    expect(client.getQueryData(chatKeys.timeline('42'))).toBeUndefined();
  });

  it('an incoming message goes to the unfiltered timeline; newer messages to every timeline of C', () => {
    client.setQueryData(chatKeys.timeline('1'), timeline(['2']));
    client.setQueryData(chatKeys.timeline('1', { search: 'x' }), timeline(['2']));
    client.setQueryData(chatKeys.timeline('11'), timeline(['2']));
    mergeIncomingMessage(client, msg('3'), '1', ME);
    expect(ids(client.getQueryData(chatKeys.timeline('1')))).toEqual([['3', '2']]);
    expect(ids(client.getQueryData(chatKeys.timeline('1', { search: 'x' })))).toEqual([['2']]);
    mergeNewerMessages(client, [msg('4')], 1);
    expect(ids(client.getQueryData(chatKeys.timeline('1', { search: 'x' })))).toEqual([['4', '2']]);
    expect(ids(client.getQueryData(chatKeys.timeline('11')))).toEqual([['2']]);
  });

  it('removes by id', () => {
    client.setQueryData(chatKeys.timeline('1'), timeline(['2', '1']));
    removeMessage(client, 2, '1');
    expect(ids(client.getQueryData(chatKeys.timeline('1')))).toEqual([['1']]);
  });
});
