// Where the rows and the composer of other areas plug into the pane.
import type { ChatMessage, Conversation, ConversationChatType } from '../model';
import type { TimelineRowProps } from './MessageTimeline';

interface RowProps extends TimelineRowProps {
  conversation: Conversation;
  chatType: ConversationChatType;
  onReply: (message: ChatMessage) => void;
}

export function PaneRow({ message }: RowProps) {
  return (
    <div className="px-6 py-1.5">
      <div className="text-xs font-semibold text-ink-2">{message.sender?.name}</div>
      <div className="text-sm whitespace-pre-wrap">{message.content}</div>
    </div>
  );
}

interface ComposerProps {
  conversation: Conversation;
  chatType: ConversationChatType;
  replyTo: ChatMessage | null;
  onReplyChange: (message: ChatMessage | null) => void;
}

export function PaneComposer(_props: ComposerProps) {
  return <div className="h-4 shrink-0" />;
}
