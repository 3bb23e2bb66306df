// Modal ids the list opens; the dialogs of groups register themselves under these patterns.
export const CREATE_GROUP_MODAL = 'create_group_chat';
export const CREATE_CATEGORY_MODAL = 'create_chat_label';
export const CHAT_SETTINGS_MODAL = 'chat_settings';
export const EDIT_CATEGORY_PREFIX = 'chat_label_edit_';
export const DELETE_CATEGORY_PREFIX = 'chat_label_delete_';

/** The dialogs that belong to one category. */
export const categoryModalIds = (id: string | number) => [`${EDIT_CATEGORY_PREFIX}${String(id)}`, `${DELETE_CATEGORY_PREFIX}${String(id)}`];
