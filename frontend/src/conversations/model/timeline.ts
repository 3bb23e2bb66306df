// Rules over the messages of one timeline.
import { sameId, idText, type ChatMessage, type Id, type MessageAttachment, type LocalAttachment, type StoredAttachment, type TimelineData } from './types';

const time = (value: string | null | undefined) => {
  const parsed = value ? Date.parse(value) : NaN;
  return Number.isNaN(parsed) ? -Infinity : parsed;
};

/** The cached pages as the view shows them: oldest to newest, soft-deleted ones left out. */
export function visibleMessages(data: TimelineData | undefined): ChatMessage[] {
  if (!data) return [];
  const all: ChatMessage[] = [];
  for (let p = data.pages.length - 1; p >= 0; p -= 1) {
    const page = data.pages[p]?.data ?? [];
    for (let i = page.length - 1; i >= 0; i -= 1) if (!page[i].isSoftDeleted) all.push(page[i]);
  }
  return all;
}

/** Among messages with a server id, the one created last. */
export function newestIdentified(messages: readonly ChatMessage[]): ChatMessage | undefined {
  let best: ChatMessage | undefined;
  for (const message of messages) {
    if (idText(message.id) === '') continue;
    if (!best || time(message.created_at) > time(best.created_at)) best = message;
  }
  return best;
}

export const isOwnMessage = (message: ChatMessage, me: Id | undefined) => sameId(message.sender_id, me);

/** Unread for me: someone else wrote it and my receipt has no read_at. */
export function isUnreadFor(message: ChatMessage, me: Id | undefined): boolean {
  if (isOwnMessage(message, me)) return false;
  const receipt = (message.receipts ?? []).find((item) => sameId(item.id, me));
  return !!receipt && !receipt.read_at;
}

/** Own, or read by me (a receipt with read_at, or no receipt for me at all). */
const ownOrRead = (message: ChatMessage, me: Id | undefined) => isOwnMessage(message, me) || !isUnreadFor(message, me);

/**
 * The message the "New messages" divider goes above, from a list ordered oldest to newest:
 * the one just newer than the newest message that is own or read. None when the newest is
 * own or read, or when nothing loaded is.
 */
export function firstUnreadMessage(oldestToNewest: readonly ChatMessage[], me: Id | undefined): ChatMessage | undefined {
  const last = oldestToNewest.length - 1;
  if (last < 0 || ownOrRead(oldestToNewest[last], me)) return undefined;
  for (let i = last - 1; i >= 0; i -= 1) {
    if (ownOrRead(oldestToNewest[i], me)) return oldestToNewest[i + 1];
  }
  return undefined;
}

/** Edited: updated_at present and different from created_at. */
export const isEdited = (message: Pick<ChatMessage, 'updated_at' | 'created_at'>) => !!message.updated_at && message.updated_at !== message.created_at;

export const mentionsMember = (message: Pick<ChatMessage, 'mentions'>, me: Id | undefined) => (message.mentions ?? []).some((mention) => sameId(mention.id, me));

const IMAGE_PATH = /\.(jpe?g|png|gif|webp|svg)$/i;

export const isLocalAttachment = (attachment: MessageAttachment): attachment is LocalAttachment =>
  !('path' in attachment) && typeof (attachment as LocalAttachment).name === 'string';

/** Stored files by their path's ending; local files by their MIME type. */
export function isImageAttachment(attachment: MessageAttachment): boolean {
  if (isLocalAttachment(attachment)) return (attachment.type ?? '').startsWith('image/');
  const path = (attachment as StoredAttachment).path ?? '';
  return IMAGE_PATH.test(path.split(/[?#]/)[0]);
}

/** A stored file's name: the last segment of its path. */
export function attachmentName(attachment: MessageAttachment): string {
  if (isLocalAttachment(attachment)) return attachment.name;
  const stored = attachment as StoredAttachment;
  if (stored.name) return stored.name;
  const segment = (stored.path ?? '').split(/[?#]/)[0].split('/').filter(Boolean).pop() ?? '';
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

export const attachmentSize = (attachment: MessageAttachment): number =>
  isLocalAttachment(attachment) ? attachment.size ?? 0 : (attachment as StoredAttachment).file_size ?? 0;
