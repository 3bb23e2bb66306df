// The message a section's timeline should scroll to; setting one slot clears the others.
import { create } from 'zustand';
import type { ConversationChatType, JumpTargetValue } from './types';

export type JumpSlot = 'jumpElementChat' | 'jumpElementCaseChat' | 'jumpElementCaseThread' | 'jumpElementGroup' | 'jumpElementGroupThread';

export const JUMP_SLOT: Record<ConversationChatType, JumpSlot> = {
  chat: 'jumpElementChat',
  cases: 'jumpElementCaseChat',
  'cases-threads': 'jumpElementCaseThread',
  groups: 'jumpElementGroup',
  'group-threads': 'jumpElementGroupThread',
};

type Slots = Record<JumpSlot, JumpTargetValue | null>;

export interface JumpTargetState extends Slots {
  setJumpTarget(type: ConversationChatType, target: { chatId: unknown; messageId: unknown }): void;
  clearJumpTarget(type: ConversationChatType): void;
}

const EMPTY: Slots = { jumpElementChat: null, jumpElementCaseChat: null, jumpElementCaseThread: null, jumpElementGroup: null, jumpElementGroupThread: null };

export const useJumpTarget = create<JumpTargetState>((set) => ({
  ...EMPTY,
  setJumpTarget: (type, target) => set({ ...EMPTY, [JUMP_SLOT[type]]: { chatId: String(target.chatId), messageId: String(target.messageId) } }),
  clearJumpTarget: (type) => set({ [JUMP_SLOT[type]]: null } as Partial<Slots>),
}));

export const useJumpTargetOf = (type: ConversationChatType) => useJumpTarget((state) => state[JUMP_SLOT[type]]);
