import { describe, expect, it } from 'vitest';
import { addressFor, shownAddress } from './chatAddress';
import { activeIdsOf, inputsFromAddress } from './chatViewInputs';

describe('the address follows the open conversation', () => {
  it.each([
    ['a private conversation', { currentChatContent: 'chat', activeChatId: '7' }, { chatType: 'chat', chatId: '7' }],
    ['a group', { currentChatContent: 'groups', activeGroupId: '3' }, { chatType: 'groups', chatId: '3' }],
    ['a thread of a group in its place', { currentChatContent: 'groups', activeGroupId: '3', activeGroupThreadId: '12' }, { chatType: 'group-threads', chatId: '12' }],
    ['a case thread', { currentChatContent: 'cases', activeCaseChatId: '5', activeCaseThreadId: '9' }, { chatType: 'cases-threads', chatId: '9' }],
    ['a section with nothing open', { currentChatContent: 'cases' }, { chatType: 'cases', chatId: undefined }],
  ])('%s', (_name, state, expected) => {
    expect(shownAddress(state)).toEqual(expected);
  });

  it.each([
    ['adds the conversation', { currentChatContent: 'chat', activeChatId: '7' }, '', '?chatType=chat&chatId=7'],
    ['keeps the list filters', { currentChatContent: 'groups', activeGroupId: '3' }, '?groupsList_search=x&chatId=7&chatType=chat', '?groupsList_search=x&chatId=3&chatType=groups'],
    ['drops a jump target of another conversation', { currentChatContent: 'chat', activeChatId: '8' }, '?chatId=7&chatType=chat&targetMessageId=40', '?chatId=8&chatType=chat'],
    ['leaves nothing when the address already says it', { currentChatContent: 'chat', activeChatId: '7' }, '?chatId=7&chatType=chat&targetMessageId=40', null],
    ['leaves a bare address while nothing is open', { currentChatContent: 'chat' }, '', null],
    ['removes the id when nothing is open', { currentChatContent: 'cases' }, '?chatId=7&chatType=chat', '?chatType=cases'],
  ])('%s', (_name, state, search, expected) => {
    expect(addressFor(state, search)).toBe(expected);
  });

  it.each([
    { currentChatContent: 'chat', activeChatId: '7' },
    { currentChatContent: 'groups', activeGroupThreadId: '12' },
    { currentChatContent: 'cases', activeCaseChatId: '5' },
  ])('reads back as the same conversation: %j', (state) => {
    const search = addressFor(state, '') ?? '';
    const ids = activeIdsOf(inputsFromAddress(search));
    expect(shownAddress({ ...ids, currentChatContent: ids.currentChatContent ?? '' })).toEqual(shownAddress(state));
  });
});
