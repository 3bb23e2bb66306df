// What the list takes from the conversation model, in one place.
export { chatKeys, labelKeys } from '../model/keys';
export { conversationKindOf, chatTypeOf, conversationTitle } from '../model/kinds';
export { groupsByCategory, contactsDividerIndex, type CategoryGroups } from '../model/order';
export { useChatListQuery, SECTION_LIST_ID, type ListSection } from '../model/queries/chatLists';
export { useChatLabelsQuery } from '../model/queries/chatLabels';
export { markKindReadLocally, refetchConversationLists } from '../model/cache/listCache';
export { isConversationOnline } from '../model/cache/listEdits';
export { useActiveConversation } from '../model/activeConversation';
export { useJumpTarget } from '../model/jumpTarget';
export { nameColor, avatarInitial } from '../../foundation/ui/nameColor';
export { plainTextOf as plainText } from '../model/plainText';
export type { ChatLabel, Conversation, ConversationKind, Id } from '../model/types';
export { sameId, idText } from '../model/types';
export { reorderGroups, reorderLabels, type GroupSlot } from '../model/reorder';
export {
  useReorderChatLabels,
  useReorderTeamGroups,
  useMarkAllReadByType,
  useCreateChatLabel,
  useEditChatLabel,
  useDeleteChatLabel,
  labelModalIds,
} from '../model/queries/mutations';
export { useChatLabelQuery } from '../model/queries/chatLabels';
