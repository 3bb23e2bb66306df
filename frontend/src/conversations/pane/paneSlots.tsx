// Where the rows and the composer of other areas plug into the pane. Both are loaded on
// demand (the editor and the Markdown/sanitiser stack are the chat route's heaviest code),
// and fetched in the background as soon as the chat view is idle.
import { lazy } from 'react';
import type { ChatMessage, Conversation, ConversationChatType } from '../model';
import type { TimelineRowProps } from './MessageTimeline';

const loadRender = () => import('../render/MessageRow');
const loadComposer = () => import('../composer/Composer');

const MessageRow = lazy(() => loadRender().then((module) => ({ default: module.MessageRow })));
const Composer = lazy(() => loadComposer().then((module) => ({ default: module.Composer })));

/** Warms both chunks once the chat view has nothing else to do. */
export function preloadPaneParts(): () => void {
  const start = () => {
    void loadRender();
    void loadComposer();
  };
  if ('requestIdleCallback' in window) {
    const handle = window.requestIdleCallback(start, { timeout: 2000 });
    return () => window.cancelIdleCallback(handle);
  }
  const timer = setTimeout(start, 300);
  return () => clearTimeout(timer);
}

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
