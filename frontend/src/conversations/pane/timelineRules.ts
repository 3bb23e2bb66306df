// Pure rules of the pane: what a read report changes, what a pending jump does next, and
// where the scroll goes. No React, no cache.
import { idText } from '../model/types';

export interface TimelineReceipt {
  id?: string | number | null;
  read_at?: string | null;
}

export interface TimelineMessage {
  id?: string | number | null;
  sender_id?: string | number | null;
  created_at?: string | null;
  receipts?: TimelineReceipt[] | null;
  mentions?: { id?: string | number | null }[] | null;
  isSoftDeleted?: boolean;
}

const time = (message: TimelineMessage) => Date.parse(message.created_at ?? '') || 0;

export interface ReadReport {
  messageId: string;
  /** The conversation's unread count to set, or undefined to leave the counters alone. */
  unreadCount: number | undefined;
}

/**
 * What reporting `message` as read does, given the last reported one. `loaded` runs
 * oldest to newest; undefined means nothing is reported.
 */
export function readReportFor(
  message: TimelineMessage,
  lastReported: TimelineMessage | undefined,
  loaded: readonly TimelineMessage[],
  conversationUnread: number,
): ReadReport | undefined {
  const id = idText(message.id);
  if (!id) return undefined;
  if (lastReported) {
    if (idText(lastReported.id) === id) return undefined;
    if (!(time(message) > time(lastReported))) return undefined;
  }
  const index = loaded.findIndex((item) => idText(item.id) === id);
  if (index < 0) return { messageId: id, unreadCount: 0 };
  const after = loaded.length - 1 - index;
  return { messageId: id, unreadCount: after <= conversationUnread ? after : undefined };
}

/** Unread mentions left: loaded messages newer than the last reported one that mention the member. */
export function mentionsAfter(lastReported: TimelineMessage | undefined, loaded: readonly TimelineMessage[], memberId: string): number {
  const index = lastReported ? loaded.findIndex((item) => idText(item.id) === idText(lastReported.id)) : -1;
  let count = 0;
  for (let i = index + 1; i < loaded.length; i += 1) {
    if ((loaded[i].mentions ?? []).some((mention) => idText(mention.id) === memberId)) count += 1;
  }
  return count;
}

export type JumpStep = 'none' | 'discard' | 'scroll' | 'load-older' | 'wait' | 'not-found';

/** The next move towards a jump target in the conversation on screen. */
export function jumpStep(
  target: { chatId?: unknown; messageId?: unknown } | null | undefined,
  shownChatId: string,
  loaded: readonly TimelineMessage[],
  paging: { hasNextPage: boolean; isFetching: boolean; failed?: boolean },
): JumpStep {
  if (!target) return 'none';
  if (idText(target.chatId) !== shownChatId) return 'discard';
  const wanted = idText(target.messageId);
  if (loaded.some((item) => idText(item.id) === wanted)) return 'scroll';
  if (paging.isFetching) return 'wait';
  // A page that failed ends the jump: asking again at once would only fail again, page after page.
  if (paging.failed) return 'not-found';
  return paging.hasNextPage ? 'load-older' : 'not-found';
}

/** The oldest of the n newest loaded messages: where the unread button scrolls. */
export function unreadButtonIndex(count: number, length: number): number {
  return Math.max(0, length - Math.max(1, count));
}

/** Virtuoso keeps the scroll position on a prepend when the first index moves back by the prepended count. */
export const FIRST_INDEX_BASE = 1_000_000_000;

export function nextFirstItemIndex(previousIndex: number, previousFirstKey: string | undefined, keys: readonly string[]): number {
  if (previousFirstKey === undefined) return previousIndex;
  const position = keys.indexOf(previousFirstKey);
  return position > 0 ? previousIndex - position : previousIndex;
}
