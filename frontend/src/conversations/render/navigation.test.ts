import { beforeEach, describe, expect, it } from 'vitest';
import { useActiveConversation } from '../model/activeConversation';
import { useJumpTarget } from '../model/jumpTarget';
import { openForwardOrigin, originOf } from './navigation';

describe('forwarded origin', () => {
  beforeEach(() => {
    useActiveConversation.getState().reset();
    useJumpTarget.setState({ jumpElementChat: null, jumpElementCaseChat: null, jumpElementCaseThread: null, jumpElementGroup: null, jumpElementGroupThread: null });
  });

  it.each([
    ['a thread of a case', { chat: { id: 4, case_id: 9 }, thread: { id: 40 } }, { section: 'cases', timeline: 'cases-threads', conversationId: '40', parentId: '4' }],
    ['a thread of a group', { chat: { id: 5 }, thread: { id: 50 } }, { section: 'groups', timeline: 'group-threads', conversationId: '50', parentId: '5' }],
    ['a case conversation', { chat: { id: 6, case_id: 1 } }, { section: 'cases', timeline: 'cases', conversationId: '6', parentId: '' }],
    ['any other conversation', { chat: { id: 7 } }, { section: 'groups', timeline: 'groups', conversationId: '7', parentId: '' }],
    ['no conversation at all', {}, null],
  ])('%s', (_name, forwarded, expected) => {
    expect(originOf(forwarded)).toEqual(expected);
  });

  it('switches to the origin and sets the jump target of the timeline that shows it', () => {
    openForwardOrigin({ id: 'm9', chat: { id: 4, case_id: 9 }, thread: { id: 40 } });
    const active = useActiveConversation.getState();
    expect([active.currentChatContent, active.activeCaseChatId, active.activeCaseThreadId]).toEqual(['cases', '4', '40']);
    expect(useJumpTarget.getState().jumpElementCaseThread).toEqual({ chatId: '40', messageId: 'm9' });
  });
});
