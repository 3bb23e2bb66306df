import { describe, expect, it } from 'vitest';
import { chatKeys, labelKeys, teamLookupKeys } from './keys';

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
