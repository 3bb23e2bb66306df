// The left side of the chat view: the section rail and the conversation list.
export { SectionRail, CREATE_GROUP_MODAL } from './SectionRail';
export { ConversationListPane, type ConversationListPaneProps } from './ConversationListPane';
export { UserBar } from './UserBar';
export { RAIL_WIDTH, LIST_WIDTH } from './listWidth';
export { inputsFromAddress, inputsFromModalId, activeIdsOf, jumpOf, isChatViewModal, type ChatViewInputs } from './chatViewInputs';
export { addressFor, shownAddress } from './chatAddress';
export { railTabs, sectionOf } from './railTabs';
export { groupEditModalId, groupDeleteModalId } from './RowMenu';
