// Who may manage a group, and how it shows, from its record. Shared by the list row and the header.
import { idText, type Id } from './types';

/** A group whose record does not say it is public counts as private. */
export const isPublicGroup = (conversation: { is_public?: boolean | null }): boolean => conversation.is_public === true;

/**
 * Its managers: the creator with manage_groups, or anyone with edit_delete_others_groups.
 * Only groups; private and case conversations have none here.
 */
export function isGroupManager(
  chatType: string,
  createdById: Id | null | undefined,
  memberId: Id | null | undefined,
  hasChatPermission: (permission: 'manage_groups' | 'edit_delete_others_groups') => boolean,
): boolean {
  if (chatType !== 'groups') return false;
  if (hasChatPermission('edit_delete_others_groups')) return true;
  const creator = idText(createdById) !== '' && idText(createdById) === idText(memberId);
  return creator && hasChatPermission('manage_groups');
}
