// Modal ids of the group, role and invitation dialogs; the list's entry points use the same.
export { CHAT_SETTINGS_MODAL, CREATE_GROUP_MODAL } from '../list/modalIds';
export const EDIT_GROUP_PREFIX = 'chat_group_edit_';
export const INVITE_MODAL = 'custom_invite_user';
export const ADD_MEMBERS_PREFIX = 'chat_members_add_';

export const addMembersModalId = (chatId: string | number) => `${ADD_MEMBERS_PREFIX}${String(chatId)}`;
