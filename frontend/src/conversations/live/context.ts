// What the root listener sets read while they handle an event. Values are read when an event
// arrives, so a change of the open conversation or the route is seen at once.
import type { QueryClient } from '@tanstack/react-query';
import type { IncomingMessage } from './incoming';

export interface ListenerContext {
  client: QueryClient;
  /** Session member_id of the signed-in member. */
  memberId(): string | undefined;
  /** The conversation the chat view has open, or null. */
  openConversationId(): string | null;
  /** The chat route is shown, or a "chat_modal" modal is on top. */
  chatViewShowing(): boolean;
  /** The SMS list's linked-contacts filter. */
  contactsFilter(): boolean;
  playMessageSound(): void;
  /** Told of each message from someone else once the cache holds it (desktop alerts). */
  announceIncoming?(message: IncomingMessage): void;
  /** Shows a success notice (translated by the caller). */
  notifySuccess(text: string): void;
  translate(key: string): string;
}
