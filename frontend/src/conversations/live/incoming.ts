// What the desktop is told of a message from someone else: enough to word an alert and to
// link to the message, with nothing of the page's state in it.
import type { QueryClient } from '@tanstack/react-query';
import { chatKeys, chatTypeOfEvent, conversationsOf, idText, plainTextOf, sameId, type ChatMessage, type ConversationChatType } from '../model';

/** SMS groups and the channel inbox sit beside the conversation types in alerts. */
export type IncomingChatType = ConversationChatType | 'sms' | 'channels';

export interface IncomingMessage {
  /** the conversation's id in the deep link: the thread's id for a thread message, the SMS group, the channel conversation */
  conversationId: string;
  chatType: IncomingChatType;
  messageId: string;
  senderName: string;
  /** empty when no cached list holds the conversation yet */
  conversationName: string;
  preview: string;
  mentionsMe: boolean;
  /** whether the conversation is the one the chat view shows */
  onScreen: boolean;
}

function conversationName(client: QueryClient, conversationId: string, message: ChatMessage): string {
  if (message.thread?.name) return message.thread.name;
  for (const [, entry] of client.getQueriesData({ queryKey: chatKeys.lists() })) {
    const found = conversationsOf(entry).find((conversation) => sameId(conversation.id, conversationId));
    if (found?.name) return found.name;
  }
  return '';
}

export function describeIncoming(
  client: QueryClient,
  payload: Record<string, unknown>,
  message: ChatMessage,
  conversationId: string,
  facts: { mentionsMe: boolean; onScreen: boolean },
): IncomingMessage {
  return {
    conversationId,
    chatType: chatTypeOfEvent(payload),
    messageId: idText(message.id),
    senderName: message.sender?.name ?? '',
    conversationName: conversationName(client, conversationId, message),
    preview: plainTextOf(message.content),
    mentionsMe: facts.mentionsMe,
    onScreen: facts.onScreen,
  };
}

const SMS_GROUP_BY_CATEGORY: Record<string, string> = {
  TASK: 'task-sms-messages',
  APPOINTMENT: 'appointment-sms-messages',
  CODE_OTP: 'otp-sms-messages',
};

/** The SMS group an alert opens: "all" when the member may see it, else the message's category group. */
export function smsGroupOf(category: unknown, allowedAll: boolean): string {
  if (allowedAll) return 'all-sms-messages';
  return (typeof category === 'string' && SMS_GROUP_BY_CATEGORY[category]) || 'all-sms-messages';
}

/** An incoming SMS ("sms:mobile-link:new-message"): the server sends it only to members of its groups. */
export function describeSms(payload: Record<string, unknown>, facts: { allowedAll: boolean; place: string; onScreenGroup: string | null }): IncomingMessage {
  const sender = payload.sender && typeof payload.sender === 'object' ? (payload.sender as { name?: unknown }) : {};
  const group = smsGroupOf(payload.category, facts.allowedAll);
  return {
    conversationId: group,
    chatType: 'sms',
    messageId: '',
    senderName: typeof sender.name === 'string' ? sender.name : '',
    conversationName: facts.place,
    preview: typeof payload.message === 'string' ? payload.message : '',
    mentionsMe: false,
    onScreen: facts.onScreenGroup === group || facts.onScreenGroup === 'all-sms-messages',
  };
}

interface ChannelMessageLike {
  chatwoot_message_id?: unknown;
  id?: unknown;
  from?: unknown;
  sender_name?: unknown;
  content?: unknown;
  content_html?: unknown;
}

/** The contact's newest message of a channel conversation's page (oldest first), as an alert; none when the page has none. */
export function describeChannelMessage(
  conversationId: string,
  items: readonly ChannelMessageLike[],
  facts: { contactName: string; place: string; onScreen: boolean },
): IncomingMessage | undefined {
  const newest = [...items].reverse().find((item) => item && item.from !== 'agent' && item.from !== 'system');
  if (!newest) return undefined;
  const text = typeof newest.content === 'string' && newest.content.trim() ? newest.content : typeof newest.content_html === 'string' ? plainTextOf(newest.content_html) : '';
  return {
    conversationId,
    chatType: 'channels',
    messageId: idText(newest.chatwoot_message_id ?? newest.id),
    senderName: (typeof newest.sender_name === 'string' && newest.sender_name) || facts.contactName,
    conversationName: facts.place,
    preview: text,
    mentionsMe: false,
    onScreen: facts.onScreen,
  };
}
