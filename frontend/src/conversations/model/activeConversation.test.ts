import { beforeEach, describe, expect, it } from 'vitest';
import { openConversationId, useActiveConversation } from './activeConversation';
import { useJumpTarget } from './jumpTarget';
import type { ChatType } from './types';

beforeEach(() => {
  useActiveConversation.getState().reset();
  useJumpTarget.setState({ jumpElementChat: null, jumpElementCaseChat: null, jumpElementCaseThread: null, jumpElementGroup: null, jumpElementGroupThread: null });
});

describe('ActiveConversation', () => {
  it('starts in the chat section with nothing selected', () => {
    expect(useActiveConversation.getState()).toMatchObject({ currentChatContent: 'chat', activeChatId: null, activeGroupId: null });
  });

  it('selecting a group leaves its open thread', () => {
    const store = useActiveConversation.getState();
    store.apply({ activeGroupId: '1', activeGroupThreadId: '9' });
    store.select('groups', '2');
    expect(useActiveConversation.getState()).toMatchObject({ activeGroupId: '2', activeGroupThreadId: null });
  });

  it('explicit inputs set only the values given', () => {
    useActiveConversation.getState().apply({ activeChatId: '4' });
    useActiveConversation.getState().apply({ activeCaseChatId: '5', currentChatContent: 'cases' });
    expect(useActiveConversation.getState()).toMatchObject({ activeChatId: '4', activeCaseChatId: '5', currentChatContent: 'cases' });
  });

  const ids = { activeChatId: 'p', activeGroupId: null, activeGroupThreadId: 'gt', activeCaseChatId: 'c', activeCaseThreadId: 'ct', activeSMSChatId: 'all-sms-messages' };
  it.each<[ChatType, string | null]>([
    ['chat', 'p'],
    ['groups', 'gt'],
    ['cases', 'c'],
    ['sms', 'all-sms-messages'],
    ['group-threads', null],
    ['channels', null],
    ['profile', null],
  ])('the open conversation of section %s is %j', (section, open) => {
    expect(openConversationId({ ...ids, currentChatContent: section })).toBe(open);
  });
});
