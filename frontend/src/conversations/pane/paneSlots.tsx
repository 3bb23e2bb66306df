// Where the timeline, and the rows and the composer of other areas, plug into the pane. They are loaded on
// demand (the editor and the Markdown/sanitiser stack are the chat route's heaviest code),
// fetched in the background as soon as the chat view is idle, and at once when the member
// reaches for a conversation.
import { use, type ComponentProps, type ComponentType } from 'react';
import type { ChatMessage, Conversation, ConversationChatType } from '../model';
import type { MessageTimeline as MessageTimelineType, TimelineRowProps } from './MessageTimeline';
import type { MessageRow as MessageRowType } from '../render/MessageRow';
import type { Composer as ComposerType } from '../composer/Composer';
import type MessageActionsType from '../actions/MessageActions';

/**
 * A component from a chunk loaded on demand. Unlike `React.lazy` it renders without suspending
 * once the chunk is in: a suspended first render would show the pane's fallback and React
 * holds a revealed fallback back for 300 ms, which alone would blow the opening budget.
 */
function onDemand<P extends object>(load: () => Promise<ComponentType<P>>) {
  let loaded: ComponentType<P> | undefined;
  let pending: Promise<ComponentType<P>> | undefined;
  const preload = () =>
    (pending ??= load().then(
      (component) => (loaded = component),
      (error: unknown) => {
        // A failed chunk (network, new deployment) is asked for again next time.
        pending = undefined;
        throw error;
      },
    ));
  function Slot(props: P) {
    const Component = loaded ?? use(preload());
    return <Component {...props} />;
  }
  return { Slot, preload };
}

const rows = onDemand<ComponentProps<typeof MessageRowType>>(() => import('../render/MessageRow').then((module) => module.MessageRow));
const composer = onDemand<ComponentProps<typeof ComposerType>>(() => import('../composer/Composer').then((module) => module.Composer));
const actions = onDemand<ComponentProps<typeof MessageActionsType>>(() => import('../actions/MessageActions').then((module) => module.default));
// The timeline carries the virtual list: only a conversation on screen needs it.
const timeline = onDemand<ComponentProps<typeof MessageTimelineType>>(() => import('./MessageTimeline').then((module) => module.MessageTimeline));
const MessageRow = rows.Slot;
export const PaneTimeline = timeline.Slot;
const Composer = composer.Slot;
/** The message actions of a timeline (toolbar, menu, edit, delete, forward) around its rows. */
export const PaneActions = actions.Slot;

/** Starts the chunks now (no-op once they are loading or in). */
export function loadPaneParts(): void {
  timeline.preload().catch(() => {});
  rows.preload().catch(() => {});
  actions.preload().catch(() => {});
  composer.preload().catch(() => {});
}

/** Warms both chunks once the chat view has nothing else to do. */
export function preloadPaneParts(): () => void {
  if ('requestIdleCallback' in window) {
    const handle = window.requestIdleCallback(loadPaneParts, { timeout: 2000 });
    return () => window.cancelIdleCallback(handle);
  }
  const timer = setTimeout(loadPaneParts, 300);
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
