// Editing and deleting a message over REST (conversation and thread messages alike). The timelines
// change when the server's realtime update arrives; a delete hides the message meanwhile.
import type { QueryClient } from '@tanstack/react-query';
import { api, Endpoints } from '../../foundation/api';
import { hideMessage, removeMessage, restoreMessage } from '../model/messageTimeline';
import { plainTextOf } from '../model/plainText';
import { idText, type ChatMessage, type Id } from '../model/types';
import { judged, withToasts } from '../model/writeResults';

const messagePath = (id: Id) => `${Endpoints.CHATS}/messages/${encodeURIComponent(idText(id))}`;

/** The cached timeline that holds a message: its thread's, else its conversation's. */
export const timelineOf = (message: Pick<ChatMessage, 'thread_id' | 'chat_id'>, fallback: Id): string =>
  idText(message.thread_id) || idText(message.chat_id) || idText(fallback);

export interface WriteTexts {
  loading: string;
  success: string;
}

/** False when the edit would leave the message empty: no text and no files. */
export const editIsSendable = (markup: string, message: Pick<ChatMessage, 'attachments'>): boolean =>
  plainTextOf(markup) !== '' || (message.attachments?.length ?? 0) > 0;

export function editMessage(id: Id, content: string, texts: WriteTexts): Promise<unknown> {
  return withToasts(judged(api.patchUrl<ChatMessage>(messagePath(id), { content })), texts.loading, texts.success);
}

/**
 * Hides the message at once, then asks the server; it goes for good on success and comes back
 * on failure (the error shows as a toast).
 */
export async function deleteMessage(client: QueryClient, message: ChatMessage, fallbackTimeline: Id, texts: WriteTexts): Promise<boolean> {
  const timeline = timelineOf(message, fallbackTimeline);
  hideMessage(client, message.id, timeline);
  try {
    await withToasts(
      judged(api.deleteItem(messagePath(message.id)).then((text) => ({ status: true, message: text }))),
      texts.loading,
      texts.success,
    );
    removeMessage(client, message.id, timeline);
    return true;
  } catch (error) {
    console.warn('Deleting the message failed:', error);
    restoreMessage(client, message.id, timeline);
    return false;
  }
}
