// Toggling the current member's reaction from a chip: emit through the connection, apply at once.
import type { QueryClient } from '@tanstack/react-query';
import { currentChannel, reactToMessage, unreactToMessage, type OutboundChannel } from '../../realtime/outbound';
import { applyReactionAdded, applyReactionRemoved } from '../model/messageTimeline';
import { idText, sameId, type ChatMessage, type Id, type MessageReaction } from '../model/types';

export function hasReacted(reaction: MessageReaction | undefined, memberId: Id | undefined): boolean {
  return !!reaction && (reaction.participants ?? []).some((participant) => sameId(participant.id, memberId));
}

export type ReactionEmitter = OutboundChannel;

export interface ToggleInput {
  message: Pick<ChatMessage, 'id' | 'chat_id' | 'thread_id' | 'reacts' | 'is_system_message'>;
  react: string;
  memberId: Id;
  /** The open conversation: the reaction's chat for system messages, and the fallback timeline. */
  conversationId: Id;
}

export type ToggleResult = 'added' | 'removed' | null;

/** Adds or takes back the member's reaction on the server and applies the same change to the cached timeline. */
export function toggleReaction(
  client: QueryClient,
  input: ToggleInput,
  socket: ReactionEmitter | null = currentChannel(),
): ToggleResult {
  const { message, react, memberId, conversationId } = input;
  if (!socket || !react || idText(message.id) === '' || idText(memberId) === '') return null;
  const chatId = message.is_system_message ? idText(conversationId) : idText(message.chat_id) || idText(conversationId);
  const timeline = idText(message.thread_id) || idText(message.chat_id) || idText(conversationId);
  const existing = (message.reacts ?? []).find((reaction) => reaction.react === react);
  const payload = { chatId, messageId: idText(message.id), react };
  if (hasReacted(existing, memberId)) {
    unreactToMessage(payload, socket);
    applyReactionRemoved(client, timeline, message.id, react, memberId);
    return 'removed';
  }
  reactToMessage(payload, socket);
  applyReactionAdded(client, timeline, message.id, react, memberId);
  return 'added';
}
