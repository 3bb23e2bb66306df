// Opens what a chat address names in the chat view that is already on screen (a notification's
// link), as Back and Forward do: the view takes the address itself only when it first shows.
import { useInboxState } from '../channels/inboxState';
import { useActiveConversation } from '../model/activeConversation';
import { useJumpTarget } from '../model/jumpTarget';
import { activeIdsOf, inputsFromAddress, jumpOf } from './chatViewInputs';

export function openFromAddress(search: string): void {
  const inputs = inputsFromAddress(search);
  const ids = activeIdsOf(inputs);
  // A thread's address opens its parent's section with the thread in the parent's place.
  if (ids.currentChatContent === 'group-threads') ids.currentChatContent = 'groups';
  if (ids.currentChatContent === 'cases-threads') ids.currentChatContent = 'cases';
  useActiveConversation.getState().apply(inputs.sMSChatId ? { ...ids, activeSMSChatId: inputs.sMSChatId } : ids);
  // A channel conversation is open in the inbox, which keeps its own choice.
  const channelConversation = inputs.chatType === 'channels' ? new URLSearchParams(search).get('chatId') : null;
  if (channelConversation) useInboxState.getState().open(channelConversation);
  const jump = jumpOf(inputs);
  if (jump) useJumpTarget.getState().setJumpTarget(jump.chatType, { chatId: jump.chatId, messageId: jump.messageId });
}
