// The page address of the chat view follows what it shows, so a reload, a copied address or the
// browser's Back lands on the same conversation.
import type { ChatSectionType } from './chatViewInputs';

export interface ShownConversation {
  currentChatContent: string;
  activeChatId?: string | null;
  activeGroupId?: string | null;
  activeGroupThreadId?: string | null;
  activeCaseChatId?: string | null;
  activeCaseThreadId?: string | null;
  activeSMSChatId?: string | null;
}

/** The "chatType" and "chatId" that name what the view shows (a thread in place of its parent). */
export function shownAddress(state: ShownConversation): { chatType: ChatSectionType; chatId?: string } | null {
  const id = (value: string | null | undefined) => (value ? String(value) : undefined);
  switch (state.currentChatContent) {
    case 'chat':
      return { chatType: 'chat', chatId: id(state.activeChatId) };
    case 'groups':
    case 'group-threads':
      return state.activeGroupThreadId ? { chatType: 'group-threads', chatId: id(state.activeGroupThreadId) } : { chatType: 'groups', chatId: id(state.activeGroupId) };
    case 'cases':
    case 'cases-threads':
      return state.activeCaseThreadId ? { chatType: 'cases-threads', chatId: id(state.activeCaseThreadId) } : { chatType: 'cases', chatId: id(state.activeCaseChatId) };
    case 'sms':
    case 'channels':
    case 'channels-conversation':
      return { chatType: state.currentChatContent };
    default:
      return null;
  }
}

/**
 * The search text of the address for that state, keeping every other parameter (list filters);
 * null when the address already says it. A message to jump to stays only with its conversation.
 */
export function addressFor(state: ShownConversation, search: string): string | null {
  const shown = shownAddress(state);
  if (!shown) return null;
  const params = new URLSearchParams(search);
  const sms = state.currentChatContent === 'sms' && state.activeSMSChatId ? String(state.activeSMSChatId) : undefined;
  // Nothing open and nothing named: the bare address stays as it is.
  if (!shown.chatId && !sms && !params.get('chatId')) return null;
  const same = params.get('chatType') === shown.chatType && (params.get('chatId') ?? undefined) === shown.chatId && (params.get('activeSMSChatId') ?? undefined) === (sms ?? params.get('activeSMSChatId') ?? undefined);
  if (same) return null;
  if ((params.get('chatId') ?? undefined) !== shown.chatId) params.delete('targetMessageId');
  params.set('chatType', shown.chatType);
  if (shown.chatId) params.set('chatId', shown.chatId);
  else params.delete('chatId');
  if (sms) params.set('activeSMSChatId', sms);
  const text = params.toString();
  return text ? `?${text}` : '';
}
