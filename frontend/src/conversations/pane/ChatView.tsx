import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { activeIdsOf, jumpOf, type ChatViewInputs } from '../list/chatViewInputs';
import { useActiveConversation } from '../model/activeConversation';
import { useJumpTarget } from '../model/jumpTarget';
import type { ConversationChatType } from '../model';
import { ChatTopBar } from './ChatTopBar';
import { ConversationPane } from './ConversationPane';
import { ListSlot, RailSlot } from './chatViewSlots';

const TIMELINE_TYPES: readonly string[] = ['chat', 'groups', 'group-threads', 'cases', 'cases-threads'];

/** Copies the view's inputs into the shared stores once, when the view is first shown. */
function useApplyInputs(inputs: ChatViewInputs) {
  const applied = useRef(false);
  useEffect(() => {
    if (applied.current) return;
    applied.current = true;
    useActiveConversation.getState().apply(activeIdsOf(inputs));
    const jump = jumpOf(inputs);
    if (jump) useJumpTarget.getState().setJumpTarget(jump.chatType, { chatId: jump.chatId, messageId: jump.messageId });
  }, [inputs]);
}

/** The chat view: section rail, conversation list, and the open conversation. */
export function ChatView({ inputs }: { inputs: ChatViewInputs }) {
  const { i18n } = useTranslation();
  useApplyInputs(inputs);
  const section = useActiveConversation((state) => state.currentChatContent);
  // Threads are shown in their parent's section.
  const paneType = TIMELINE_TYPES.includes(section) ? (section as ConversationChatType) : undefined;
  return (
    <div className="flex h-full w-full overflow-hidden bg-surface-2 text-ink dark:bg-[#18181c] dark:text-[#ececf3]" dir={i18n.dir()} data-testid="chat-view">
      <RailSlot />
      <div className="flex min-w-0 flex-1 flex-col">
        <ChatTopBar />
        <div className="flex min-h-0 flex-1">
          <ListSlot />
          <main className="flex h-full min-w-0 flex-1">{paneType ? <ConversationPane chatType={paneType} /> : null}</main>
        </div>
      </div>
    </div>
  );
}
