// What the toolbar, the menu and the dialogs of one timeline share: the pane's handlers, kept
// stable so that rows never redraw because of them.
import { createContext, useContext } from 'react';
import type { ChatMessage } from '../model/types';
import type { BuiltInAction, ExtraMessageAction, MessageActionContext } from './actionList';
import type { QuickEmoji } from './quickReactions';

export type MenuOpening = 'pointer' | 'keyboard' | 'button';

export interface MessageActionsApi {
  contextOf: (message: ChatMessage) => MessageActionContext;
  toggleReaction: (message: ChatMessage, emoji: QuickEmoji) => void;
  /** Opens the menu with its box's corner near (x, y); `from` is where focus goes back afterwards. */
  openMenu: (message: ChatMessage, x: number, y: number, opening: MenuOpening, from: HTMLElement | null) => void;
  openPicker: (message: ChatMessage, anchor: DOMRect | { left: number; top: number; width: number; height: number }) => void;
  run: (action: BuiltInAction, message: ChatMessage) => void;
  runExtra: (action: ExtraMessageAction, message: ChatMessage) => void;
}

export const MessageActionsContext = createContext<MessageActionsApi | null>(null);

export function useMessageActions(): MessageActionsApi {
  const api = useContext(MessageActionsContext);
  if (!api) throw new Error('Message actions are used outside their provider');
  return api;
}
