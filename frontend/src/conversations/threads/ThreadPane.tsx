import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { Suspense } from 'react';
import { useIsMutating } from '@tanstack/react-query';
import { MessagesSquare } from 'lucide-react';
import { Spinner } from '../../foundation/ui/Spinner';
import { chatKeys } from '../model/keys';
import { useTranslation } from 'react-i18next';
import { useSession } from '../../session/session';
import { useChatDetailsQuery } from '../model/conversationDetails';
import type { ChatMessage, ConversationChatType } from '../model/types';
import { DetailsPanel } from '../pane/DetailsPanel';
import { MessageTimeline } from '../pane/MessageTimeline';
import { ComposerSkeleton, PaneSkeleton } from '../pane/PaneStates';
import { PaneActions, PaneComposer, PaneRow } from '../pane/paneSlots';
import { ReadMark } from '../pane/ReadMark';
import { TimelineSkeleton } from '../pane/TimelineStates';
import { addVisited } from '../pane/visited';
import { Checklist } from './Checklist';
import { hasTask } from './rules';
import { ThreadHeader } from './ThreadHeader';
import { useActiveThreadsQuery } from './threadQueries';
import { ThreadTop } from './ThreadTop';
import { leaveThreadView } from './threadWrites';
import { useThreadFromLists } from './useThreadRecord';

const CLOSE_DELAY_MS = 1000;

/** An open thread: its header, timeline, composer and participants, in place of its parent. */
export function ThreadPane({ threadId, chatType }: { threadId: string; chatType: ConversationChatType }) {
  const { session } = useSession();
  const memberId = session?.member_id === undefined ? '' : String(session.member_id);
  const details = useChatDetailsQuery(threadId, 'thread');
  const fromList = useThreadFromLists(threadId);
  const thread = fromList ?? details.data ?? undefined;
  // The row under the parent is where the unread count lives; a thread opened by link loads it.
  // Opening a thread from its row does not ask for the list again: the rows keep it current.
  useActiveThreadsQuery(thread?.chat_id ? String(thread.chat_id) : null, { refetchOnMount: false });
  const { t } = useTranslation();
  const updating = useIsMutating({ mutationKey: chatKeys.catchUp(threadId, true) }) > 0;
  const [membersOpen, setMembersOpen] = useState(false);
  const [closing, setClosing] = useState(false);
  const closeTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const [replyTo, setReplyTo] = useState<ChatMessage | null>(null);
  const clearReply = useCallback(() => setReplyTo(null), []);
  const renderReadMark = useCallback((message: ChatMessage) => <ReadMark message={message} memberId={memberId} />, [memberId]);
  const task = thread ? hasTask(thread) : false;
  const taskId = thread?.task_id ? String(thread.task_id) : '';
  const renderChecklist = useCallback((message: ChatMessage): ReactNode => <Checklist message={message} threadId={threadId} taskId={taskId} />, [threadId, taskId]);

  useEffect(() => {
    addVisited('threads', threadId);
  }, [threadId]);
  useEffect(() => () => clearTimeout(closeTimer.current), []);

  const close = () => {
    setClosing(true);
    closeTimer.current = setTimeout(() => leaveThreadView(threadId), CLOSE_DELAY_MS);
  };

  if (!thread) return details.isError ? <ThreadMissing onClose={() => leaveThreadView(threadId)} /> : <PaneSkeleton />;
  return (
    <div
      className={`flex h-full min-w-0 flex-1 transition-[transform,opacity] duration-300 ease-out motion-reduce:transition-none ${closing ? 'pointer-events-none opacity-0 ltr:translate-x-8 rtl:-translate-x-8' : ''}`}
      data-testid="thread-pane"
      data-conversation-id={threadId}
    >
      <section className="flex min-w-0 flex-1 flex-col bg-surface-2 dark:bg-[#18181c]">
        <ThreadHeader thread={thread} membersOpen={membersOpen} onToggleMembers={() => setMembersOpen((open) => !open)} onClose={close} />
        <Suspense fallback={<TimelineSkeleton />}>
          <PaneActions conversation={thread} timelineId={threadId} chatType={chatType} memberId={memberId} onReply={setReplyTo} renderReadMark={renderReadMark} renderChecklist={task ? renderChecklist : undefined}>
            <MessageTimeline
              conversationId={threadId}
              chatType={chatType}
              conversation={thread}
              memberId={memberId}
              source="thread"
              top={<ThreadTop thread={thread} />}
              renderRow={(row) => <PaneRow {...row} conversation={thread} chatType={chatType} memberId={memberId} />}
            />
          </PaneActions>
        </Suspense>
        {updating && (
          <div role="status" className="flex items-center justify-center gap-2 py-1 text-xs text-ink-3" data-testid="thread-updating-timeline">
            <Spinner className="size-3 text-primary" />
            {t('Thread.updating')}
          </div>
        )}
        <Suspense fallback={<ComposerSkeleton />}>
          <PaneComposer conversation={thread} replyTo={replyTo} onClearReply={clearReply} />
        </Suspense>
      </section>
      {membersOpen && <DetailsPanel conversation={thread} onClose={() => setMembersOpen(false)} />}
    </div>
  );
}
function ThreadMissing({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  return (
    <div role="alert" className="flex h-full flex-1 flex-col items-center justify-center gap-4 p-8 text-center" data-testid="thread-missing">
      <span className="flex size-12 items-center justify-center rounded-full bg-rose-50 text-rose-500 dark:bg-rose-500/15">
        <MessagesSquare className="size-6" aria-hidden />
      </span>
      <p className="max-w-sm text-sm text-ink-2 dark:text-white/70">{t('Thread.notFound')}</p>
      <button type="button" onClick={onClose} className="rounded-lg border border-line px-3 py-1.5 text-sm font-semibold text-primary hover:bg-primary-soft dark:border-white/15">
        {t('Thread.back')}
      </button>
    </div>
  );
}

export default ThreadPane;
