// What the desktop is told of a message from someone else: enough to word an alert and to
// link to the message, with nothing of the page's state in it.
import type { QueryClient } from '@tanstack/react-query';
import { chatKeys, chatTypeOfEvent, conversationsOf, idText, plainTextOf, sameId, type ChatMessage, type ConversationChatType } from '../model';

export interface IncomingMessage {
  /** the conversation's id in the deep link: the thread's id for a thread message */
  conversationId: string;
  chatType: ConversationChatType;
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
