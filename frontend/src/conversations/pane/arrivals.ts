// What the timeline's live region says when messages of others arrive at its newest end.
// A burst is summed up in one sentence, so a screen reader is not flooded with every message.
import { plainTextOf } from '../model/plainText';
import { idText, type ChatMessage } from '../model/types';

/** How long the timeline waits for a burst to end before it speaks. */
export const BURST_QUIET_MS = 1200;
const SPOKEN_TEXT_LIMIT = 140;

type Translate = (key: string, options?: Record<string, unknown>) => string;

const keyOf = (message: ChatMessage) => idText(message.id) || `temp:${message.temp_id ?? ''}`;

/**
 * The messages of others that came after the previous newest one. Nothing when the previous
 * newest is gone (another conversation, a reload): that is not an arrival.
 */
export function arrivalsSince(previousNewestKey: string | undefined, messages: readonly ChatMessage[], memberId: string): ChatMessage[] {
  if (previousNewestKey === undefined) return [];
  const at = messages.findIndex((message) => keyOf(message) === previousNewestKey);
  if (at < 0) return [];
  return messages.slice(at + 1).filter((message) => idText(message.id) !== '' && idText(message.sender_id ?? message.sender?.id) !== memberId);
}

export function newestKeyOf(messages: readonly ChatMessage[]): string | undefined {
  return messages.length ? keyOf(messages[messages.length - 1]) : undefined;
}

/** One sentence for a burst: who wrote and what for a single message, the count for more. */
export function arrivalAnnouncement(burst: readonly ChatMessage[], t: Translate): string {
  if (burst.length === 0) return '';
  if (burst.length > 1) return t('Chat.pane.arrivedMany', { count: burst.length });
  const [message] = burst;
  const name = message.sender?.name || t('Chat.unknownSender');
  const text = plainTextOf(message.content).replace(/\s+/g, ' ').trim();
  const spoken = text.length > SPOKEN_TEXT_LIMIT ? `${text.slice(0, SPOKEN_TEXT_LIMIT)}…` : text;
  return spoken ? t('Chat.pane.arrivedOne', { name, text: spoken }) : t('Chat.pane.arrivedOneNoText', { name });
}
