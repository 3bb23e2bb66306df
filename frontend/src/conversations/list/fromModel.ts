// What the list takes from the conversation model, in one place.
export { chatKeys, labelKeys } from '../model/keys';
export { conversationKindOf, chatTypeOf, conversationTitle } from '../model/kinds';
export { groupsByCategory, contactsDividerIndex, type CategoryGroups } from '../model/order';
export { useChatListQuery, SECTION_LIST_ID, type ListSection } from '../model/chatLists';
export { useChatLabelsQuery, useChatLabelQuery } from '../model/categories';
export { markKindReadLocally } from '../model/chatLists';
export { refetchConversationLists } from '../model/readState';
export { isConversationOnline } from '../model/cache/listEdits';
export { useActiveConversation } from '../model/activeConversation';
export { useJumpTarget } from '../model/jumpTarget';
export { nameColor, avatarInitial } from '../../foundation/ui/nameColor';
export { plainTextOf as plainText } from '../model/plainText';
export type { ChatLabel, Conversation, ConversationKind, Id } from '../model/types';
export { sameId, idText } from '../model/types';
export { reorderGroups, reorderLabels, type GroupSlot } from '../model/reorder';
export { useReorderTeamGroups, useMarkAllReadByType } from '../model/chatLists';
export { useReorderChatLabels, useCreateChatLabel, useEditChatLabel, useDeleteChatLabel } from '../model/categories';
