import { beforeEach, describe, expect, it } from 'vitest';
import { useActiveConversation } from './activeConversation';
import { useJumpTarget } from './jumpTarget';

beforeEach(() => {
  useActiveConversation.getState().reset();
  useJumpTarget.setState({ jumpElementChat: null, jumpElementCaseChat: null, jumpElementCaseThread: null, jumpElementGroup: null, jumpElementGroupThread: null });
});

describe('JumpTarget', () => {
  it('setting one slot clears the four others; clearing empties it', () => {
    useJumpTarget.getState().setJumpTarget('chat', { chatId: 1, messageId: 2 });
    useJumpTarget.getState().setJumpTarget('cases-threads', { chatId: '3', messageId: '4' });
    expect(useJumpTarget.getState()).toMatchObject({ jumpElementChat: null, jumpElementCaseThread: { chatId: '3', messageId: '4' } });
    useJumpTarget.getState().clearJumpTarget('cases-threads');
    expect(useJumpTarget.getState().jumpElementCaseThread).toBeNull();
  });
});
