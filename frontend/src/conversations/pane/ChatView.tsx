import { lazy, Suspense, useEffect, useLayoutEffect, useRef, type PointerEvent, type SyntheticEvent } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import * as Tooltip from '@radix-ui/react-tooltip';
import { activeIdsOf, ConversationListPane, jumpOf, SectionRail, type ChatViewInputs } from '../list';
import { useActiveConversation } from '../model/activeConversation';
import { useJumpTarget } from '../model/jumpTarget';
import { prefetchTimeline, type ConversationChatType } from '../model';
import { ChatTopBar } from './ChatTopBar';
import { ConversationPane } from './ConversationPane';
import { loadPaneParts, preloadPaneParts } from './paneSlots';
import { SmsRailButton } from '../sms/SmsRailButton';
import { ChannelsRailButton } from '../channels/ChannelsRailButton';

// The SMS inbox loads when its section is first opened.
const SmsSection = lazy(() => import('../sms/SmsSection'));
// So does the channel inbox.
const ChannelsSection = lazy(() => import('../channels/ChannelsSection'));

const TIMELINE_SECTIONS: readonly string[] = ['chat', 'groups', 'cases'];

/** Copies the given ids and jump into the shared stores once, before the first paint. */
function useChatViewInputs(inputs: ChatViewInputs) {
  const applied = useRef(false);
  useLayoutEffect(() => {
    if (applied.current) return;
    applied.current = true;
    const ids = activeIdsOf(inputs);
    // A thread's link opens its parent's section with the thread in place of the parent.
    if (ids.currentChatContent === 'group-threads') ids.currentChatContent = 'groups';
    if (ids.currentChatContent === 'cases-threads') ids.currentChatContent = 'cases';
    if (Object.keys(ids).length) useActiveConversation.getState().apply(ids);
    const jump = jumpOf(inputs);
    if (jump) useJumpTarget.getState().setJumpTarget(jump.chatType, { chatId: jump.chatId, messageId: jump.messageId });
  }, [inputs]);
}

const rowOf = (event: SyntheticEvent) => (event.target instanceof Element ? event.target.closest<HTMLElement>('[data-testid="conversation-row"]') : null);

/**
 * Opening a conversation starts its work as early as the member shows it: the pane's chunks when
 * the pointer or focus reaches the list, the newest page when a row is pressed (before the click
 * re-renders the view).
 */
function useOpenAhead(paneType: ConversationChatType | undefined) {
  const client = useQueryClient();
  const fetchRow = (event: SyntheticEvent) => {
    const id = rowOf(event)?.dataset.id;
    if (!paneType || !id) return;
    loadPaneParts();
    prefetchTimeline(client, id);
  };
  return {
    onPointerOver: (event: SyntheticEvent) => {
      if (rowOf(event)) loadPaneParts();
    },
    onFocus: (event: SyntheticEvent) => {
      if (rowOf(event)) loadPaneParts();
    },
    onPointerDownCapture: (event: PointerEvent<HTMLElement>) => {
      // Only the press that opens the row; the right button opens its menu.
      if (event.button === 0) fetchRow(event);
    },
    onClickCapture: fetchRow,
  };
}

/** The chat view: section rail, conversation list, and the open conversation. */
export function ChatView({ inputs }: { inputs: ChatViewInputs }) {
  const { i18n } = useTranslation();
  useChatViewInputs(inputs);
  useEffect(() => preloadPaneParts(), []);
  const section = useActiveConversation((state) => state.currentChatContent);
  const paneType = TIMELINE_SECTIONS.includes(section) ? (section as ConversationChatType) : undefined;
  const openAhead = useOpenAhead(paneType);
  return (
    <Tooltip.Provider delayDuration={300}>
    <div className="flex h-full w-full overflow-hidden bg-surface-2 text-ink dark:bg-[#18181c] dark:text-[#ececf3]" dir={i18n.dir()} data-testid="chat-view" {...openAhead}>
      <SectionRail
        extra={(side) => (
          <>
            <SmsRailButton side={side} />
            <ChannelsRailButton side={side} />
          </>
        )}
      />
      <div className="flex min-w-0 flex-1 flex-col">
        <ChatTopBar />
        <div className="flex min-h-0 flex-1">
          {section === 'sms' ? (
            <Suspense fallback={null}>
              <SmsSection />
            </Suspense>
          ) : section === 'channels' || section === 'channels-conversation' ? (
            <Suspense fallback={null}>
              <ChannelsSection />
            </Suspense>
          ) : (
            <>
              <ConversationListPane showUserBar={inputs.isFull} />
              <main className="flex h-full min-w-0 flex-1">{paneType ? <ConversationPane chatType={paneType} /> : null}</main>
            </>
          )}
        </div>
      </div>
    </div>
    </Tooltip.Provider>
  );
}
