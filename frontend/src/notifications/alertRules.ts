// When a new message becomes a desktop alert, and its words and link. Pure, so the rules are
// tested without a window.

export type AlertChatType = 'chat' | 'groups' | 'cases' | 'group-threads' | 'cases-threads' | 'sms' | 'channels';

export interface IncomingFacts {
  conversationId: string;
  chatType: AlertChatType;
  messageId: string;
  senderName: string;
  conversationName: string;
  preview: string;
  mentionsMe: boolean;
  onScreen: boolean;
}

export interface WindowFacts {
  /** the member's switch */
  enabled: boolean;
  /** the window has the keyboard focus (a minimised or background window has not) */
  focused: boolean;
}

export const PREVIEW_LIMIT = 140;

/**
 * A private message, a mention, a message in a thread (thread events reach only its participants),
 * an SMS (sent only to members of its groups) or a channel message (described only once the server
 * let the member read it).
 */
export function isForMember(message: Pick<IncomingFacts, 'chatType' | 'mentionsMe'>): boolean {
  if (message.mentionsMe) return true;
  return ['chat', 'group-threads', 'cases-threads', 'sms', 'channels'].includes(message.chatType);
}

export function shouldAlert(message: IncomingFacts, window: WindowFacts): boolean {
  // A focused window never alerts, so the open conversation is never announced there.
  if (!window.enabled || window.focused) return false;
  return isForMember(message);
}

/** The chat address that opens the conversation at the message. */
export function deepLinkOf(message: Pick<IncomingFacts, 'conversationId' | 'chatType' | 'messageId'>, domain: string, origin: string): string {
  // An SMS group is named by its own parameter; SMS and channel messages have no jump target.
  const params =
    message.chatType === 'sms'
      ? new URLSearchParams({ chatType: 'sms', activeSMSChatId: message.conversationId })
      : new URLSearchParams({ chatId: message.conversationId, chatType: message.chatType });
  if (message.messageId && message.chatType !== 'sms' && message.chatType !== 'channels') params.set('targetMessageId', message.messageId);
  return `${origin}/w/${encodeURIComponent(domain)}/chat?${params.toString()}`;
}

export interface AlertText {
  title: string;
  body: string;
}

function clip(text: string, limit: number): string {
  const flat = text.replace(/\s+/g, ' ').trim();
  return flat.length <= limit ? flat : `${flat.slice(0, limit - 1).trimEnd()}…`;
}

/** Title: the sender, and the conversation for groups and threads; body: the plain text, or a word for a message without text. */
export function alertText(message: IncomingFacts, words: { someone: string; attachment: string }): AlertText {
  const sender = message.senderName.trim() || words.someone;
  const place = message.chatType === 'chat' ? '' : message.conversationName.trim();
  return { title: place ? `${sender} · ${place}` : sender, body: clip(message.preview, PREVIEW_LIMIT) || words.attachment };
}

/** The window title with the unread total in front, as desktops show it in task bars. */
export function titleWithUnread(base: string, unread: number): string {
  return unread > 0 ? `(${unread > 99 ? '99+' : unread}) ${base}` : base;
}
