// Where clicks inside a message lead: jump targets, sections, threads and member cards.
import { useModalStack } from '../../foundation/shell/modalStack';
import { useActiveConversation } from '../model/activeConversation';
import { useJumpTarget } from '../model/jumpTarget';
import { idText, type ConversationChatType, type ForwardedFrom, type Id } from '../model/types';

export function jumpTo(chatType: ConversationChatType, chatId: Id, messageId: Id): void {
  if (idText(chatId) === '' || idText(messageId) === '') return;
  useJumpTarget.getState().setJumpTarget(chatType, { chatId, messageId });
}

/** Opens the private conversation with a member (its id comes from the team lookup). */
export function openPrivateChat(chatId: Id | null | undefined): void {
  if (idText(chatId) === '') return;
  const active = useActiveConversation.getState();
  active.setSection('chat');
  active.select('chat', idText(chatId));
}

export function openMemberCard(memberId: Id | null | undefined): void {
  if (idText(memberId) === '') return;
  useModalStack.getState().open(`team_detail_${idText(memberId)}`);
}

/** A thread of the section on screen: cases open case threads, everything else group threads. */
export function openThreadOfSection(threadId: Id | null | undefined, chatType: ConversationChatType): void {
  if (idText(threadId) === '') return;
  const cases = chatType === 'cases' || chatType === 'cases-threads';
  const active = useActiveConversation.getState();
  active.setSection(cases ? 'cases' : 'groups');
  active.select(cases ? 'cases-threads' : 'group-threads', idText(threadId));
}

export interface OriginTarget {
  section: 'cases' | 'groups';
  /** The timeline that shows the origin, whose jump slot is set. */
  timeline: ConversationChatType;
  conversationId: string;
  parentId: string;
}

/** Where a forwarded message came from, or null when the record names no conversation. */
export function originOf(forwarded: Pick<ForwardedFrom, 'chat' | 'thread'>): OriginTarget | null {
  const threadId = idText(forwarded.thread?.id);
  const chatId = idText(forwarded.chat?.id);
  const isCase = idText(forwarded.chat?.case_id) !== '';
  if (threadId) return { section: isCase ? 'cases' : 'groups', timeline: isCase ? 'cases-threads' : 'group-threads', conversationId: threadId, parentId: chatId };
  if (!chatId) return null;
  return { section: isCase ? 'cases' : 'groups', timeline: isCase ? 'cases' : 'groups', conversationId: chatId, parentId: '' };
}

export function openForwardOrigin(forwarded: Pick<ForwardedFrom, 'id' | 'chat' | 'thread'>): void {
  const origin = originOf(forwarded);
  if (!origin) return;
  const active = useActiveConversation.getState();
  active.setSection(origin.section);
  if (origin.timeline === origin.section) {
    active.select(origin.section, origin.conversationId);
  } else {
    // Show the parent with the thread open on top of it.
    if (origin.parentId) active.select(origin.section, origin.parentId);
    active.select(origin.timeline, origin.conversationId);
  }
  jumpTo(origin.timeline, origin.conversationId, forwarded.id);
}
