// Where the rows and the composer of other areas plug into the pane.
import { Composer } from '../composer';
import { MessageRow } from '../render';
import type { ChatMessage, Conversation, ConversationChatType } from '../model';
import type { TimelineRowProps } from './MessageTimeline';

interface RowProps extends TimelineRowProps {
  conversation: Conversation;
  chatType: ConversationChatType;
  memberId: string;
}

export function PaneRow({ message, previous, firstUnread, highlighted, conversation, chatType, memberId }: RowProps) {
  return (
    <MessageRow
      message={message}
      previous={previous}
      conversation={conversation}
      currentMemberId={memberId}
      chatType={chatType}
      firstUnreadId={firstUnread ? String(firstUnread.id) : null}
      highlighted={highlighted}
    />
  );
}

interface ComposerProps {
  conversation: Conversation;
  replyTo: ChatMessage | null;
  onClearReply: () => void;
}

export function PaneComposer({ conversation, replyTo, onClearReply }: ComposerProps) {
  return <Composer conversation={conversation} replyTo={replyTo} onClearReply={onClearReply} />;
}
