// Where sender blocks start and where day separators go in a timeline.
import { idText, type ChatMessage } from '../model/types';

/** Same sender within this many seconds continues the block. */
export const BLOCK_GAP_SECONDS = 300;

type Timed = Pick<ChatMessage, 'created_at'>;
type Groupable = Pick<ChatMessage, 'created_at' | 'sender_id' | 'is_system_message' | 'reply_to'>;

export function messageDate(message: Timed | null | undefined): Date | null {
  if (!message?.created_at) return null;
  const date = new Date(message.created_at);
  return Number.isNaN(date.getTime()) ? null : date;
}

export function sameLocalDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/**
 * A separator goes above the first message and above every message whose local day differs from
 * the one before it. A thread's first message is compared with the thread's parent message.
 * A message without a readable time gets none: there is no day to name.
 */
export function needsDaySeparator(message: Timed, previous: Timed | null | undefined): boolean {
  const date = messageDate(message);
  if (!date) return false;
  const before = messageDate(previous);
  return !before || !sameLocalDay(date, before);
}


export function startsBlock(message: Groupable, previous: Groupable | null | undefined): boolean {
  if (message.is_system_message || !previous || previous.is_system_message) return true;
  if (idText(message.reply_to?.id) !== '') return true;
  if (idText(message.sender_id) !== idText(previous.sender_id)) return true;
  const date = messageDate(message);
  const before = messageDate(previous);
  if (!date || !before || !sameLocalDay(date, before)) return true;
  return (date.getTime() - before.getTime()) / 1000 > BLOCK_GAP_SECONDS;
}
