// When a new message becomes a desktop alert, and its words and link. Pure, so the rules are
// tested without a window.

export type AlertChatType = 'chat' | 'groups' | 'cases' | 'group-threads' | 'cases-threads';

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

/** A private message, a mention, or a message in a thread (thread events reach only its participants). */
export function isForMember(message: Pick<IncomingFacts, 'chatType' | 'mentionsMe'>): boolean {
  return message.mentionsMe || message.chatType === 'chat' || message.chatType === 'group-threads' || message.chatType === 'cases-threads';
}

export function shouldAlert(message: IncomingFacts, window: WindowFacts): boolean {
  if (!window.enabled || window.focused) return false;
  return isForMember(message);
}

/** The chat address that opens the conversation at the message. */
export function deepLinkOf(message: Pick<IncomingFacts, 'conversationId' | 'chatType' | 'messageId'>, domain: string, origin: string): string {
  const params = new URLSearchParams({ chatId: message.conversationId, chatType: message.chatType });
  if (message.messageId) params.set('targetMessageId', message.messageId);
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
