// Forwarding one message: one send per chosen target, in the order chosen. Threads (targets with
// the parent's chat_id) get a thread send. Nothing is put in a timeline here: the server's echo
// brings the forwarded copy to every member, the sender included.
import { currentChannel, sendChatMessage, sendThreadMessage, type OutboundChannel } from '../../realtime/outbound';
import { newTempMessageId } from '../model/cache/timelineEdits';
import { idText, type Id, type RecentChat } from '../model/types';

export const isThreadTarget = (target: Pick<RecentChat, 'chat_id' | 'type'>) => idText(target.chat_id) !== '' || target.type === 'thread';

/** Sends the message to every target; answers how many sends were handed to the connection. */
export function forwardMessage(
  messageId: Id,
  targets: readonly RecentChat[],
  channel: OutboundChannel | null = currentChannel(),
  tempId: () => string = () => newTempMessageId(),
): number {
  if (!channel) return 0;
  let sent = 0;
  for (const target of targets) {
    const fields = {
      content: '',
      attachmentsIds: [],
      tempMessageId: tempId(),
      mentionedWorkspaceMembers: [],
      mentionedRoleIds: [],
      mentionEveryone: false,
      forwardedFromMessageId: idText(messageId),
    };
    const done = isThreadTarget(target)
      ? sendThreadMessage({ threadId: idText(target.id), checklist: [], ...fields }, channel)
      : sendChatMessage({ chatId: idText(target.id), ...fields }, channel);
    if (done) sent += 1;
  }
  return sent;
}
