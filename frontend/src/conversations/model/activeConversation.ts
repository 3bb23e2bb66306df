// Which conversation each section shows, for the page's lifetime (memory only).
import { create } from 'zustand';
import type { ActiveIds, ChatType, ConversationChatType } from './types';

export interface ActiveConversationState extends ActiveIds {
  currentChatContent: ChatType;
  /** The SMS conversation on screen (the SMS inbox sets it). */
  activeSMSChatId: string | null;
  setSection(type: ChatType): void;
  /** Makes a conversation the active one of its section; groups and cases also leave their thread. */
  select(section: ConversationChatType, id: string | null): void;
  /** Sets only the values given (an explicit view's inputs), leaving the others. */
  apply(values: Partial<ActiveIds & { currentChatContent: ChatType; activeSMSChatId: string | null }>): void;
  reset(): void;
}

const INITIAL = {
  currentChatContent: 'chat' as ChatType,
  activeChatId: null,
  activeGroupId: null,
  activeGroupThreadId: null,
  activeCaseChatId: null,
  activeCaseThreadId: null,
  activeSMSChatId: null,
};

export const ACTIVE_FIELD: Record<ConversationChatType, keyof ActiveIds> = {
  chat: 'activeChatId',
  groups: 'activeGroupId',
  'group-threads': 'activeGroupThreadId',
  cases: 'activeCaseChatId',
  'cases-threads': 'activeCaseThreadId',
};

export const useActiveConversation = create<ActiveConversationState>((set) => ({
  ...INITIAL,
  setSection: (type) => set({ currentChatContent: type }),
  select: (section, id) =>
    set(() => {
      const value = id === null ? null : String(id);
      if (section === 'groups') return { activeGroupId: value, activeGroupThreadId: null };
      if (section === 'cases') return { activeCaseChatId: value, activeCaseThreadId: null };
      return { [ACTIVE_FIELD[section]]: value } as Partial<ActiveIds>;
    }),
  apply: (values) =>
    set(() => {
      const next: Record<string, unknown> = {};
      for (const [key, value] of Object.entries(values)) if (value !== undefined) next[key] = value === null ? null : String(value);
      return next as Partial<ActiveConversationState>;
    }),
  reset: () => set(INITIAL),
}));

type OpenState = Pick<ActiveConversationState, 'currentChatContent' | 'activeSMSChatId'> & ActiveIds;

/** The conversation the chat view has open: what decides the message sound. */
export function openConversationId(state: OpenState): string | null {
  switch (state.currentChatContent) {
    case 'chat':
      return state.activeChatId;
    case 'groups':
      return state.activeGroupId ?? state.activeGroupThreadId;
    case 'cases':
      return state.activeCaseChatId ?? state.activeCaseThreadId;
    case 'sms':
      return state.activeSMSChatId;
    default:
      return null;
  }
}

export const useOpenConversationId = () => useActiveConversation(openConversationId);
