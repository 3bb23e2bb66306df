// Messages that arrive over the realtime connection, in the shape the timelines hold.
import { idText, type ChatMessage, type LastMessage, type MessageSender } from './types';

export interface MessageEventPayload {
  chatId?: unknown;
  threadId?: unknown;
  isGroup?: unknown;
  caseId?: unknown;
  tempMessageId?: unknown;
  message?: Record<string, unknown> | null;
}

const text = (value: unknown): string | undefined => (typeof value === 'string' ? value : undefined);

function contentOf(message: Record<string, unknown>): string {
  return text(message.text) ?? text(message.content) ?? '';
}

function senderOf(message: Record<string, unknown>): MessageSender {
  const raw = (message.sender ?? {}) as { name?: unknown; email?: unknown; user?: { name?: unknown; email?: unknown } | null };
  return {
    id: idText(message.sender_id),
    name: text(raw.user?.name) || text(raw.name) || '',
    email: text(raw.user?.email) || text(raw.email) || '',
  };
}

/** A "chat:message:new" / "thread:message:new" payload as a ChatMessage. */
export function normaliseRealtimeMessage(payload: MessageEventPayload, kind: 'chat' | 'thread' = 'chat'): ChatMessage {
  const message = (payload.message ?? {}) as Record<string, unknown>;
  const hasSender = message.sender_id !== undefined && message.sender_id !== null && message.sender_id !== '';
  const normalised: ChatMessage = {
    ...(message as Partial<ChatMessage>),
    id: idText(message.id),
    chat_id: idText(payload.chatId),
    sender_id: idText(message.sender_id),
    content: contentOf(message),
    message_type: message.message_type as string | undefined,
    is_all_read: message.is_all_read as boolean | undefined,
    created_at: message.created_at as string | undefined,
    updated_at: message.created_at as string | undefined,
    sender: kind === 'thread' && !hasSender ? null : senderOf(message),
    receipts: Array.isArray(message.receipts) ? (message.receipts as ChatMessage['receipts']) : [],
    attachments: Array.isArray(message.attachments) ? (message.attachments as ChatMessage['attachments']) : [],
    reply_to: (message.reply_to ?? null) as ChatMessage['reply_to'],
  };
  const temp = text(payload.tempMessageId);
  if (temp) normalised.temp_id = temp;
  else delete normalised.temp_id;
  if (kind === 'thread') {
    normalised.thread_id = idText(payload.threadId ?? message.thread_id);
    normalised.checklist_items = Array.isArray(message.checklist_items) ? (message.checklist_items as ChatMessage['checklist_items']) : [];
  }
  delete (normalised as Record<string, unknown>).text;
  return normalised;
}

/** What a conversation shows as its newest message. */
export function lastMessageOf(message: ChatMessage, raw?: Record<string, unknown> | null): LastMessage {
  return {
    id: message.id,
    content: raw ? contentOf(raw) : message.content ?? '',
    created_at: message.created_at,
    sender_id: message.sender_id,
    sender: message.sender,
    message_type: message.message_type,
    metadata: message.metadata ?? null,
  };
}
