// What the chat view is opened with: from the page address (read once) or from the id
// of a modal window that shows it.

export type ChatSectionType = 'chat' | 'groups' | 'group-threads' | 'cases' | 'cases-threads' | 'sms' | 'channels' | 'channels-conversation';

export interface ChatViewInputs {
  chatId?: string;
  caseChatId?: string;
  caseThreadId?: string;
  groupId?: string;
  groupThreadId?: string;
  sMSChatId?: string;
  chatType?: ChatSectionType;
  targetMessageId?: string;
  /** true on the page, false in a modal */
  isFull: boolean;
  modalId?: string;
}

const SECTION_TYPES: readonly ChatSectionType[] = ['chat', 'groups', 'group-threads', 'cases', 'cases-threads', 'sms', 'channels', 'channels-conversation'];

export function asChatType(value: string | null | undefined): ChatSectionType | undefined {
  return SECTION_TYPES.find((type) => type === value);
}

/** Which input a conversation id of that ChatType fills. */
const ID_INPUT_BY_TYPE: Partial<Record<ChatSectionType, keyof ChatViewInputs>> = {
  chat: 'chatId',
  cases: 'caseChatId',
  'cases-threads': 'caseThreadId',
  groups: 'groupId',
  'group-threads': 'groupThreadId',
};

const nonEmpty = (value: string | null | undefined) => (value === null || value === undefined || value === '' ? undefined : value);

/** The page's inputs: "chatId" lands where "chatType" says. */
export function inputsFromAddress(search: string | URLSearchParams): ChatViewInputs {
  const params = typeof search === 'string' ? new URLSearchParams(search) : search;
  const chatType = asChatType(params.get('chatType'));
  const inputs: ChatViewInputs = { isFull: true, chatType };
  const chatId = nonEmpty(params.get('chatId'));
  const slot = chatType ? ID_INPUT_BY_TYPE[chatType] : undefined;
  if (chatId && slot) (inputs as unknown as Record<string, unknown>)[slot] = chatId;
  const sms = nonEmpty(params.get('activeSMSChatId'));
  if (sms) inputs.sMSChatId = sms;
  const target = nonEmpty(params.get('targetMessageId'));
  if (target) inputs.targetMessageId = target;
  return inputs;
}

export const CHAT_MODAL_PREFIX = 'chat_modal';

const MODAL_PARAMS: [string, keyof ChatViewInputs][] = [
  ['activeChatId', 'chatId'],
  ['activeCaseChatId', 'caseChatId'],
  ['activeCaseThreadId', 'caseThreadId'],
  ['activeGroupId', 'groupId'],
  ['activeGroupThreadId', 'groupThreadId'],
  ['activeSMSChatId', 'sMSChatId'],
];

export function isChatViewModal(id: string): boolean {
  return id.startsWith(CHAT_MODAL_PREFIX);
}

/** A modal chat view's inputs from its id, e.g. "chat_modal?activeChatId=7&chatType=chat"; none for other ids. */
export function inputsFromModalId(id: string): ChatViewInputs | undefined {
  if (!isChatViewModal(id)) return undefined;
  const at = id.indexOf('?');
  const params = new URLSearchParams(at === -1 ? '' : id.slice(at + 1));
  const inputs: ChatViewInputs = {
    isFull: false,
    modalId: id,
    chatType: asChatType(params.get('chatType')),
  };
  for (const [param, input] of MODAL_PARAMS) {
    const value = nonEmpty(params.get(param));
    if (value) (inputs as unknown as Record<string, unknown>)[input] = value;
  }
  const target = nonEmpty(params.get('targetMessageId'));
  if (target) inputs.targetMessageId = target;
  return inputs;
}

export interface ActiveIds {
  currentChatContent?: ChatSectionType;
  activeChatId?: string;
  activeGroupId?: string;
  activeGroupThreadId?: string;
  activeCaseChatId?: string;
  activeCaseThreadId?: string;
}

/** The ActiveConversation values the view copies when first shown: only those it was given. */
export function activeIdsOf(inputs: ChatViewInputs): ActiveIds {
  const ids: ActiveIds = {};
  if (inputs.chatType) ids.currentChatContent = inputs.chatType;
  if (inputs.chatId) ids.activeChatId = inputs.chatId;
  if (inputs.groupId) ids.activeGroupId = inputs.groupId;
  if (inputs.groupThreadId) ids.activeGroupThreadId = inputs.groupThreadId;
  if (inputs.caseChatId) ids.activeCaseChatId = inputs.caseChatId;
  if (inputs.caseThreadId) ids.activeCaseThreadId = inputs.caseThreadId;
  return ids;
}

export type JumpChatType = 'chat' | 'cases' | 'cases-threads' | 'groups' | 'group-threads';

/** The jump the view sets when it is given a message and the conversation of that ChatType. */
export function jumpOf(inputs: ChatViewInputs): { chatType: JumpChatType; chatId: string; messageId: string } | undefined {
  if (!inputs.targetMessageId || !inputs.chatType) return undefined;
  const slot = ID_INPUT_BY_TYPE[inputs.chatType];
  const chatId = slot ? (inputs[slot] as string | undefined) : undefined;
  if (!chatId) return undefined;
  return { chatType: inputs.chatType as JumpChatType, chatId, messageId: inputs.targetMessageId };
}
