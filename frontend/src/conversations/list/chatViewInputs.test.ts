import { describe, expect, it } from 'vitest';
import { activeIdsOf, inputsFromAddress, inputsFromModalId, jumpOf } from './chatViewInputs';

describe('chat view inputs from the address', () => {
  it.each([
    ['chat', 'chatId'],
    ['cases', 'caseChatId'],
    ['cases-threads', 'caseThreadId'],
    ['groups', 'groupId'],
    ['group-threads', 'groupThreadId'],
  ])('chatId lands by chatType %s', (chatType, input) => {
    const inputs = inputsFromAddress(`?chatId=42&chatType=${chatType}`);
    expect(inputs).toMatchObject({ [input]: '42', chatType, isFull: true });
    const ids = ['chatId', 'caseChatId', 'caseThreadId', 'groupId', 'groupThreadId'].filter((name) => name !== input);
    for (const other of ids) expect(inputs).not.toHaveProperty(other);
  });

  it.each([
    ['no chatType', '?chatId=42'],
    ['an unknown chatType', '?chatId=42&chatType=elsewhere'],
  ])('drops a chatId with %s', (_name, search) => {
    const inputs = inputsFromAddress(search);
    expect(inputs.chatId).toBeUndefined();
    expect(inputs.chatType).toBeUndefined();
  });

  it('passes the SMS conversation and the target message as given', () => {
    expect(inputsFromAddress('?activeSMSChatId=9&targetMessageId=77&chatId=3&chatType=groups')).toMatchObject({
      sMSChatId: '9',
      targetMessageId: '77',
      groupId: '3',
    });
  });
});

describe('chat view inputs from a modal id', () => {
  it('reads every id of a chat modal', () => {
    const inputs = inputsFromModalId('chat_modal?activeChatId=7&activeGroupId=8&activeGroupThreadId=9&activeCaseChatId=10&activeCaseThreadId=11&activeSMSChatId=12&chatType=chat');
    expect(inputs).toEqual({
      isFull: false,
      modalId: 'chat_modal?activeChatId=7&activeGroupId=8&activeGroupThreadId=9&activeCaseChatId=10&activeCaseThreadId=11&activeSMSChatId=12&chatType=chat',
      chatType: 'chat',
      chatId: '7',
      groupId: '8',
      groupThreadId: '9',
      caseChatId: '10',
      caseThreadId: '11',
      sMSChatId: '12',
    });
  });

  it('a bare chat modal has no ids', () => {
    expect(inputsFromModalId('chat_modal')).toEqual({ isFull: false, modalId: 'chat_modal', chatType: undefined });
  });

  it.each(['create_group_chat', 'thread_edit_4', 'notes'])('is no chat view for %s', (id) => {
    expect(inputsFromModalId(id)).toBeUndefined();
  });
});

describe('what the view copies when first shown', () => {
  it('copies only the ids it was given and the section', () => {
    expect(activeIdsOf(inputsFromAddress('?chatId=4&chatType=cases-threads'))).toEqual({ currentChatContent: 'cases-threads', activeCaseThreadId: '4' });
    expect(activeIdsOf(inputsFromAddress(''))).toEqual({});
  });

  it.each([
    ['a message in a group', '?chatId=3&chatType=groups&targetMessageId=90', { chatType: 'groups', chatId: '3', messageId: '90' }],
    ['a message in a case thread', '?chatId=6&chatType=cases-threads&targetMessageId=1', { chatType: 'cases-threads', chatId: '6', messageId: '1' }],
    ['a message without a conversation', '?targetMessageId=90', undefined],
    ['a conversation without a message', '?chatId=3&chatType=chat', undefined],
  ])('jumps for %s', (_name, search, expected) => {
    expect(jumpOf(inputsFromAddress(search))).toEqual(expected);
  });
});
