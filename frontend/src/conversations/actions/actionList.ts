// Which actions a message offers, in menu order. Other areas add items of their own (threads add
// "Create thread" and the like) through `registerMessageAction`; they land between "Forward" and
// "Copy", each shown only while its condition holds.
import type { ReactNode } from 'react';
import { isOwnMessage } from '../model/timeline';
import { idText, type ChatMessage, type Conversation, type ConversationChatType, type Id } from '../model/types';
import type { ChatPermissionValue, PermissionFlag } from '../../session/permissions';

export type BuiltInAction = 'edit' | 'reply' | 'forward' | 'copy' | 'copyLink' | 'delete';

/** What an item's condition and effect may look at. */
export interface MessageActionContext {
  message: ChatMessage;
  /** The open conversation or thread whose timeline shows the message. */
  conversation: Conversation | undefined;
  chatType: ConversationChatType;
  memberId: Id;
  hasChatPermission: (permission: ChatPermissionValue) => boolean;
  hasPermission: (tab: string, flags: PermissionFlag | PermissionFlag[]) => boolean | undefined;
}

export interface ExtraMessageAction {
  /** Unique among the extra items; also the item's test id. */
  id: string;
  /** Smaller first. */
  order: number;
  when: (context: MessageActionContext) => boolean;
  label: (context: MessageActionContext, t: (key: string, values?: Record<string, unknown>) => string) => string;
  icon?: ReactNode;
  /** Greyed out (for instance while its request runs). */
  disabled?: (context: MessageActionContext) => boolean;
  run: (context: MessageActionContext) => void;
}

export type MenuEntry = { kind: 'builtIn'; action: BuiltInAction } | { kind: 'extra'; action: ExtraMessageAction } | { kind: 'divider' };

const extras = new Map<string, ExtraMessageAction>();
const listeners = new Set<() => void>();
let version = 0;

/** Adds an item to every message menu; answers the removal. Registering an id again replaces it. */
export function registerMessageAction(action: ExtraMessageAction): () => void {
  extras.set(action.id, action);
  version += 1;
  listeners.forEach((listener) => listener());
  return () => {
    if (extras.get(action.id) !== action) return;
    extras.delete(action.id);
    version += 1;
    listeners.forEach((listener) => listener());
  };
}

export const registeredActions = (): ExtraMessageAction[] => [...extras.values()].sort((a, b) => a.order - b.order || a.id.localeCompare(b.id));
export const subscribeActions = (listener: () => void) => {
  listeners.add(listener);
  return () => void listeners.delete(listener);
};
export const actionsVersion = () => version;

/** The menu of one message: built-in items, the extra items whose condition holds, and dividers. */
export function actionEntries(context: MessageActionContext, extraActions: readonly ExtraMessageAction[] = registeredActions()): MenuEntry[] {
  const { message, memberId } = context;
  if (message.is_system_message) return [{ kind: 'builtIn', action: 'copy' }];
  // An optimistic message has no id the server knows yet: nothing can point at it.
  const stored = idText(message.id) !== '';
  const own = isOwnMessage(message, memberId);
  const entries: MenuEntry[] = [];
  const add = (action: BuiltInAction) => entries.push({ kind: 'builtIn', action });
  if (own && stored) add('edit');
  if (stored) add('reply');
  if (stored) add('forward');
  entries.push({ kind: 'divider' });
  if (stored) for (const action of extraActions) if (safeWhen(action, context)) entries.push({ kind: 'extra', action });
  add('copy');
  if (stored) add('copyLink');
  if (own && stored) {
    entries.push({ kind: 'divider' });
    add('delete');
  }
  return entries[0]?.kind === 'divider' ? entries.slice(1) : entries;
}

function safeWhen(action: ExtraMessageAction, context: MessageActionContext): boolean {
  try {
    return action.when(context);
  } catch (error) {
    console.warn(`Message action ${action.id} could not decide:`, error);
    return false;
  }
}

/** The hover toolbar's second button: Edit on the member's own messages, otherwise Reply. */
export const toolbarPrimary = (message: ChatMessage, memberId: Id): 'edit' | 'reply' | null =>
  message.is_system_message || idText(message.id) === '' ? null : isOwnMessage(message, memberId) ? 'edit' : 'reply';
