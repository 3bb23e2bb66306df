// Pure edits of one cached timeline. Each returns a new value (or the same one when nothing
// changed) so they compose as functional updates of the cache.
import { idText, sameId, type ChatMessage, type Id, type MessagePage, type TempMessageId, type TimelineData } from '../types';

type Page = MessagePage<ChatMessage>;

function emptyPage(data: ChatMessage[]): Page {
  return { data, nextPage: undefined, lastMessage: undefined, hasNextPage: false };
}

/** Applies fn to every message; pages whose messages all stay the same are kept as they are. */
export function mapMessages(data: TimelineData, fn: (message: ChatMessage) => ChatMessage | null): TimelineData {
  let changed = false;
  const pages = data.pages.map((page) => {
    let pageChanged = false;
    const next: ChatMessage[] = [];
    for (const message of page.data ?? []) {
      const result = fn(message);
      if (result !== message) pageChanged = true;
      if (result) next.push(result);
    }
    if (!pageChanged) return page;
    changed = true;
    return { ...page, data: next };
  });
  return changed ? { ...data, pages } : data;
}

const editById = (data: TimelineData, id: Id, fn: (message: ChatMessage) => ChatMessage | null) =>
  idText(id) === '' ? data : mapMessages(data, (message) => (sameId(message.id, id) ? fn(message) : message));

export function holdsId(data: TimelineData, id: Id): boolean {
  const target = idText(id);
  if (target === '') return false;
  // Runs on every incoming event over every loaded message: compare text without converting
  // ids that already are text.
  for (const page of data.pages) {
    for (const message of page.data ?? []) {
      const held = message.id;
      if (held === target || (typeof held === 'number' && String(held) === target)) return true;
    }
  }
  return false;
}

function withoutTemp(message: ChatMessage): ChatMessage {
  if (!('temp_id' in message)) return message;
  const copy = { ...message };
  delete copy.temp_id;
  return copy;
}

const createdAt = (message: ChatMessage) => {
  const parsed = message.created_at ? Date.parse(message.created_at) : NaN;
  return Number.isNaN(parsed) ? -Infinity : parsed;
};

/** Ids are decimal text on the platform; compare them as numbers of any length, else as text. */
function compareIds(a: string, b: string): number {
  if (/^\d+$/.test(a) && /^\d+$/.test(b)) {
    const x = a.replace(/^0+(?=\d)/, '');
    const y = b.replace(/^0+(?=\d)/, '');
    if (x.length !== y.length) return x.length - y.length;
  }
  return a < b ? -1 : a > b ? 1 : 0;
}

/**
 * Server order, newest first: later `created_at` first, then the larger id. Messages the server
 * has not confirmed yet (no id) stay at the newest end, in the order they were written.
 */
export function newerFirst(a: ChatMessage, b: ChatMessage): number {
  const idA = idText(a.id);
  const idB = idText(b.id);
  if (idA === '' || idB === '') return idA === '' ? (idB === '' ? 0 : -1) : 1;
  const byTime = createdAt(b) - createdAt(a);
  if (byTime !== 0) return byTime;
  return compareIds(idB, idA);
}

/** Where a message goes in a newest-first list: before the first message it is newer than. */
function insertInOrder(list: readonly ChatMessage[], message: ChatMessage): ChatMessage[] {
  let at = 0;
  while (at < list.length && newerFirst(list[at], message) <= 0) at += 1;
  return [...list.slice(0, at), message, ...list.slice(at)];
}

function prepend(data: TimelineData, message: ChatMessage): TimelineData {
  if (data.pages.length === 0) return { ...data, pages: [emptyPage([message])], pageParams: [1] };
  const [first, ...rest] = data.pages;
  return { ...data, pages: [{ ...first, data: insertInOrder(first.data ?? [], message) }, ...rest] };
}

/**
 * A message that arrived by event. My own echo replaces the optimistic copy with its temp_id;
 * anything else goes first in page 0 unless its id is already held.
 */
export function mergeIncoming(data: TimelineData | undefined, incoming: ChatMessage, me: Id | undefined): TimelineData | undefined {
  if (!data) return data;
  const clean = withoutTemp(incoming);
  const temp = incoming.temp_id;
  if (temp && !incoming.is_system_message && sameId(incoming.sender_id, me)) {
    let found = false;
    const alreadyHeld = holdsId(data, incoming.id);
    const replaced = mapMessages(data, (message) => {
      if (message.temp_id !== temp) return message;
      if (found) return null;
      found = true;
      // If catch-up already brought the server copy, the optimistic one just goes.
      return alreadyHeld ? null : clean;
    });
    if (found) return replaced;
  }
  if (holdsId(data, incoming.id)) return data;
  return prepend(data, clean);
}

/** A fresh id for an optimistic message. */
export function newTempMessageId(now: number = Date.now(), random: number = Math.random()): TempMessageId {
  return `temp_${now}_${random.toString(36).substring(2, 11)}`;
}

/** Puts an optimistic message first; a timeline that does not exist yet is made for it. */
export function insertOptimistic(data: TimelineData | undefined, message: ChatMessage): TimelineData {
  if (!data) return { pages: [emptyPage([message])], pageParams: [1] };
  if (data.pages.length === 0) return { ...data, pages: [emptyPage([message])], pageParams: [1] };
  const [first, ...rest] = data.pages;
  return { ...data, pages: [{ ...first, data: [message, ...(first.data ?? [])] }, ...rest] };
}

/**
 * Newer messages into page 0, keeping only the first copy of each id (empty ids always kept)
 * and server order: a catch-up answer may land after live events that are newer than it.
 */
export function mergeNewer(data: TimelineData | undefined, list: readonly ChatMessage[]): TimelineData | undefined {
  if (!data) return data;
  if (data.pages.length === 0) return { ...data, pages: [emptyPage([...list].sort(newerFirst))], pageParams: [-1] };
  const seen = new Set<string>();
  // A stored copy that names its temporary id stands for the optimistic message it answers.
  const answered = new Set(list.filter((message) => message.temp_id && idText(message.id) !== '').map((message) => message.temp_id));
  const merged: ChatMessage[] = [];
  for (const message of [...list, ...(data.pages[0].data ?? [])]) {
    const id = idText(message.id);
    if (id === '' && message.temp_id && answered.has(message.temp_id)) continue;
    if (id !== '') {
      if (seen.has(id)) continue;
      seen.add(id);
    }
    merged.push(message);
  }
  // Stable: equal keys keep the list's order.
  merged.sort(newerFirst);
  const [first, ...rest] = data.pages;
  return { ...data, pages: [{ ...first, data: merged }, ...rest] };
}

export const hide = (data: TimelineData, id: Id) => editById(data, id, (message) => ({ ...message, isSoftDeleted: true }));
export const restore = (data: TimelineData, id: Id) => editById(data, id, (message) => ({ ...message, isSoftDeleted: false }));
export const remove = (data: TimelineData, id: Id) => editById(data, id, () => null);

export const applyEdit = (data: TimelineData, edited: Pick<ChatMessage, 'id' | 'content' | 'created_at' | 'updated_at'>) =>
  editById(data, edited.id, (message) => ({ ...message, content: edited.content, created_at: edited.created_at, updated_at: edited.updated_at }));

export function reactionAdded(data: TimelineData, messageId: Id, react: string, memberId: Id): TimelineData {
  return editById(data, messageId, (message) => {
    const reacts = message.reacts ?? [];
    const at = reacts.findIndex((item) => item.react === react);
    if (at === -1) return { ...message, reacts: [...reacts, { react, count: 1, participants: [{ id: memberId, name: '' }] }] };
    const reaction = reacts[at];
    if ((reaction.participants ?? []).some((participant) => sameId(participant.id, memberId))) return message;
    const next = [...reacts];
    next[at] = { ...reaction, count: (reaction.count ?? 0) + 1, participants: [...(reaction.participants ?? []), { id: memberId, name: '' }] };
    return { ...message, reacts: next };
  });
}

export function reactionRemoved(data: TimelineData, messageId: Id, react: string, memberId: Id): TimelineData {
  return editById(data, messageId, (message) => {
    const reacts = message.reacts ?? [];
    const at = reacts.findIndex((item) => item.react === react);
    if (at === -1) return message;
    const reaction = reacts[at];
    const participants = reaction.participants ?? [];
    if (!participants.some((participant) => sameId(participant.id, memberId))) return message;
    const left = participants.filter((participant) => !sameId(participant.id, memberId));
    const next = [...reacts];
    if (left.length === 0) next.splice(at, 1);
    else next[at] = { ...reaction, participants: left, count: Math.max((reaction.count ?? 0) - 1, 0) };
    return { ...message, reacts: next };
  });
}

export const readUpdate = (data: TimelineData, messageId: Id) =>
  editById(data, messageId, (message) => (message.is_all_read ? message : { ...message, is_all_read: true }));

/**
 * A member read these messages. The message counts as read by all when, after this update,
 * every receipt other than the sender's has a read time.
 */
export function bulkRead(data: TimelineData, memberId: Id, messageIds: readonly Id[] | null | undefined, readAt: string): TimelineData {
  if (!messageIds || messageIds.length === 0) return data;
  const wanted = new Set(messageIds.map(idText));
  return mapMessages(data, (message) => {
    if (!wanted.has(idText(message.id))) return message;
    const receipts = (message.receipts ?? []).map((receipt) => (sameId(receipt.id, memberId) ? { ...receipt, read_at: readAt } : receipt));
    const others = receipts.filter((receipt) => !sameId(receipt.id, message.sender_id));
    return { ...message, receipts, is_all_read: others.every((receipt) => !!receipt.read_at) };
  });
}

export const markReceipt = (data: TimelineData, messageId: Id, memberId: Id, readAt: string) =>
  editById(data, messageId, (message) => {
    const receipts = message.receipts ?? [];
    if (!receipts.some((receipt) => sameId(receipt.id, memberId))) return message;
    return { ...message, receipts: receipts.map((receipt) => (sameId(receipt.id, memberId) ? { ...receipt, read_at: readAt } : receipt)) };
  });
