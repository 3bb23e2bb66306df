import { describe, expect, it } from 'vitest';
import { chatKeys, labelKeys, teamLookupKeys } from './keys';
import { chatListParams, chatListQuery } from './chatLists';
import { cursorPath, timelineQuery } from './messageTimeline';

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

describe('keys', () => {
  it.each([
    [chatKeys.timeline(5), ['chat_messages_', '5', '{}']],
    [chatKeys.timeline('5', { search: 'a' }), ['chat_messages_', '5', '{"search":"a"}']],
    [chatKeys.details(12), ['chat_details_', '12']],
    [chatKeys.catchUp(3, true), ['chats-update', '3', 'thread']],
    [labelKeys.details(4), ['chat_labels_details_', '4']],
    [teamLookupKeys.lookup(8), ['team-dropdown', 'chat', '{"chatId":"8"}']],
    [teamLookupKeys.lookup(null), ['team-dropdown', 'chat', '{}']],
  ])('%j', (key, expected) => {
    expect(key).toEqual(expected);
  });
});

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
