// What the client says to the server over the connection: one typed function per event. Only
// this module spells their names. Emits made while the connection is down wait in Socket.IO's
// send buffer and go out on reconnect.
import { currentSocket, subscribeSocket } from './connection';

/** Where an event goes: the workspace's connection, or a stand-in in tests. */
export interface OutboundChannel {
  emit(event: string, ...args: unknown[]): unknown;
}

export const ClientEvents = {
  sendMessage: 'chat:message:send',
  sendThreadMessage: 'thread:message:send',
  react: 'chat:message:reacted',
  unreact: 'chat:message:unreacted',
  readAll: 'chat:messages:read-all',
  smsGenerateLink: 'sms:mobile-link:generate',
  smsPauseDevice: 'sms:mobile-link:stop-temp-socket-sync-new-message',
  smsReadAllByCategory: 'sms:messages:read-all-by-category',
} as const;

export type ClientEvent = (typeof ClientEvents)[keyof typeof ClientEvents];

interface MessageFields {
  content: string;
  attachmentsIds: string[];
  tempMessageId: string;
  mentionedWorkspaceMembers: string[];
  mentionedRoleIds: string[];
  mentionEveryone: boolean;
  replyToId?: string;
  /** A forwarded message: the id of the message it carries (its content stays empty). */
  forwardedFromMessageId?: string;
}

export interface ChatMessagePayload extends MessageFields {
  chatId: string;
}

export interface ThreadMessagePayload extends MessageFields {
  threadId: string;
  client_id?: string;
  case_id?: string;
  checklist: unknown[];
}

export interface ReactionPayload {
  chatId: string;
  messageId: string;
  react: string;
}

export interface ReadAllPayload {
  chatId: string;
  messageId: string;
}

/** The connection object of the workspace, or null before there is one. */
export const currentChannel = (): OutboundChannel | null => currentSocket();

/** Tells the watcher whenever the connection object is replaced or dropped. */
export const subscribeChannel = subscribeSocket;

/** The server's answer to an event sent with an acknowledgement. */
export interface EventAck {
  ok?: boolean;
  message?: string;
  code?: string;
  data?: unknown;
}

function emitOn(channel: OutboundChannel | null, event: ClientEvent, payload: object, onAck?: (reply: EventAck) => void): boolean {
  if (!channel) return false;
  if (onAck) channel.emit(event, payload, (reply: unknown) => onAck(reply && typeof reply === 'object' ? (reply as EventAck) : {}));
  else channel.emit(event, payload);
  return true;
}

export const sendChatMessage = (payload: ChatMessagePayload, channel = currentChannel()) => emitOn(channel, ClientEvents.sendMessage, payload);
/** A thread message is acknowledged: the server refuses it there (slowmode) instead of echoing it. */
export const sendThreadMessage = (payload: ThreadMessagePayload, channel = currentChannel(), onAck?: (reply: EventAck) => void) =>
  emitOn(channel, ClientEvents.sendThreadMessage, payload, onAck);
export const reactToMessage = (payload: ReactionPayload, channel = currentChannel()) => emitOn(channel, ClientEvents.react, payload);
export const unreactToMessage = (payload: ReactionPayload, channel = currentChannel()) => emitOn(channel, ClientEvents.unreact, payload);
export const reportReadAll = (payload: ReadAllPayload, channel = currentChannel()) => emitOn(channel, ClientEvents.readAll, payload);

/** Asks for a fresh phone-link token (answered by "sms:mobile-link:generated"); the event carries nothing. */
export function requestSmsLinkToken(channel = currentChannel()): boolean {
  if (!channel) return false;
  channel.emit(ClientEvents.smsGenerateLink);
  return true;
}
export const pauseSmsDevice = (payload: { device_id: string; is_native_platform: false }, channel = currentChannel()) => emitOn(channel, ClientEvents.smsPauseDevice, payload);
export const reportSmsReadAll = (payload: { smsMessageId: string; category: string }, channel = currentChannel()) => emitOn(channel, ClientEvents.smsReadAllByCategory, payload);
