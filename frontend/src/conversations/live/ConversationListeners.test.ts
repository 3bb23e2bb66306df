import { describe, expect, it } from 'vitest';
import { isChatViewShowing } from './ConversationListeners';

describe('chat view on screen', () => {
  it.each([
    ['/w/office/chat', [], true],
    ['/w/office/chat/', ['team_detail_5'], true],
    ['/w/office/profile', [], false],
    ['/w/office/profile', ['chat_modal?activeChatId=3&chatType=chat'], true],
    ['/w/office/profile', ['chat_modal?activeChatId=3', 'team_detail_5'], false],
  ])('%s with modals %j → %s', (path, modals, showing) => {
    expect(isChatViewShowing(path, modals)).toBe(showing);
  });
});
