import { memo, Suspense, useCallback, useEffect, useMemo, useState } from 'react';
import { useSession } from '../../session/session';
import { ACTIVE_FIELD, useActiveConversation } from '../model/activeConversation';
import { sameId, useChatDetailsQuery, useChatListQuery, type ChatMessage, type ConversationChatType, type ListSection } from '../model';
import { DetailsPanel } from './DetailsPanel';
import { ComposerSkeleton, NoSelectedChat, PaneSkeleton } from './PaneStates';
import { TimelineSkeleton } from './TimelineStates';
import { PaneHeader } from './PaneHeader';
import { ReadMark } from './ReadMark';
import { PaneActions, PaneComposer, PaneRow, PaneTimeline } from './paneSlots';
import { addVisited } from './visited';
import { useSteadyConversation } from './steadyConversation';
import { registerThreadModals, ThreadPaneSlot } from '../threads';

registerThreadModals();

// Redrawn only when their own inputs change: not on every message the conversation's record counts.
const SteadyHeader = memo(PaneHeader);
const SteadyComposer = memo(PaneComposer);
const SteadyDetails = memo(DetailsPanel);

const SECTION_OF: Record<ConversationChatType, ListSection> = {
  chat: 'chat',
  groups: 'groups',
  'group-threads': 'groups',
  cases: 'cases',
  'cases-threads': 'cases',
};

/** The right side of the chat view: whatever conversation the section has selected. */
const THREAD_TYPE: Partial<Record<ConversationChatType, ConversationChatType>> = { groups: 'group-threads', cases: 'cases-threads' };

export function ConversationPane({ chatType }: { chatType: ConversationChatType }) {
  const activeId = useActiveConversation((state) => state[ACTIVE_FIELD[chatType]]);
  const threadType = THREAD_TYPE[chatType];
  // A thread of the section is open when its parent is not: it takes the parent's place.
  const threadId = useActiveConversation((state) => (threadType ? state[ACTIVE_FIELD[threadType]] : null));
  if (!activeId && threadId && threadType) return <ThreadPaneSlot threadId={threadId} chatType={threadType} />;
  if (!activeId) return <NoSelectedChat />;
  // A new conversation means a new pane: reading state, divider and reply draft start over.
  return (
    <Suspense fallback={<PaneSkeleton />}>
      <OpenConversation key={`${chatType}:${activeId}`} conversationId={activeId} chatType={chatType} />
    </Suspense>
  );
}

function OpenConversation({ conversationId, chatType }: { conversationId: string; chatType: ConversationChatType }) {
  const { session } = useSession();
  const memberId = session?.member_id === undefined ? '' : String(session.member_id);
  const list = useChatListQuery(SECTION_OF[chatType]);
  const details = useChatDetailsQuery(conversationId);
  const fromList = useMemo(() => list.data?.find((item) => sameId(item.id, conversationId)), [list.data, conversationId]);
  const conversation = fromList ?? details.data ?? undefined;
  const steady = useSteadyConversation(conversation);
  const [detailsOpen, setDetailsOpen] = useState(false);
  const [replyTo, setReplyTo] = useState<ChatMessage | null>(null);
  const clearReply = useCallback(() => setReplyTo(null), []);
  const toggleDetails = useCallback(() => setDetailsOpen((open) => !open), []);
  const closeDetails = useCallback(() => setDetailsOpen(false), []);
  const renderReadMark = useCallback((message: ChatMessage) => <ReadMark message={message} memberId={memberId} />, [memberId]);

  useEffect(() => {
    addVisited('chats', conversationId);
  }, [conversationId]);

  if (!conversation || !steady) return <PaneSkeleton />;
  return (
    <div className="flex h-full min-w-0 flex-1" data-testid="conversation-pane" data-conversation-id={conversationId}>
      <section className="flex min-w-0 flex-1 flex-col bg-surface-2 dark:bg-[#18181c]">
        <SteadyHeader conversation={steady} chatType={chatType} detailsOpen={detailsOpen} onToggleDetails={toggleDetails} />
        {/* Rows and composer come from chunks of their own; each waits in its own place. */}
        <Suspense fallback={<TimelineSkeleton />}>
          <PaneActions conversation={conversation} timelineId={conversationId} chatType={chatType} memberId={memberId} onReply={setReplyTo} renderReadMark={renderReadMark}>
            <PaneTimeline
              conversationId={conversationId}
              chatType={chatType}
              conversation={conversation}
              memberId={memberId}
              renderRow={(row) => <PaneRow {...row} conversation={conversation} chatType={chatType} memberId={memberId} />}
            />
          </PaneActions>
        </Suspense>
        <Suspense fallback={<ComposerSkeleton />}>
          <SteadyComposer conversation={steady} replyTo={replyTo} onClearReply={clearReply} />
        </Suspense>
      </section>
      {detailsOpen && <SteadyDetails conversation={steady} chatType={chatType} onClose={closeDetails} />}
    </div>
  );
}
