// Modal ids the list opens; the dialogs of groups register themselves under these patterns.
export const CREATE_GROUP_MODAL = 'create_group_chat';
export const CREATE_CATEGORY_MODAL = 'create_chat_label';
export const CHAT_SETTINGS_MODAL = 'chat_settings';
