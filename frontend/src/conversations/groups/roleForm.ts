// The role editor's form: its values, how they compare with the loaded role, what is sent.
import { idText } from '../model';
import type { RoleBody, RoleRecord } from './queries';

export const CHAT_PERMISSION_KEYS = [
  'manage_groups',
  'manage_threads',
  'edit_delete_others_groups',
  'edit_delete_others_threads',
  'change_groups_labels_order',
  'manage_labels',
  'manage_roles',
] as const;
export type ChatPermissionKey = (typeof CHAT_PERMISSION_KEYS)[number];

export const ROLE_COLOUR_PRESETS = [
  '#5cbd9d', '#63cc72', '#4c98dc', '#9b59b6', '#e62e62', '#f1c410', '#e67e24',
  '#3c806b', '#418b4c', '#316794', '#71368a', '#ad2057', '#c27c18', '#a8431b',
] as const;

export interface RoleMember {
  id: string;
  name: string;
}

export interface RoleFormValues {
  name: string;
  /** null: the default colour. */
  color: string | null;
  permissions: Record<ChatPermissionKey, boolean>;
  members: RoleMember[];
}

const noPermissions = (): Record<ChatPermissionKey, boolean> =>
  Object.fromEntries(CHAT_PERMISSION_KEYS.map((key) => [key, false])) as Record<ChatPermissionKey, boolean>;

/** A new role starts with every permission off. */
export const emptyRole = (): RoleFormValues => ({ name: '', color: null, permissions: noPermissions(), members: [] });

export function roleValues(role: RoleRecord): RoleFormValues {
  const permissions = noPermissions();
  for (const key of CHAT_PERMISSION_KEYS) permissions[key] = role.permissions?.[key] === true;
  return {
    name: role.name ?? '',
    color: role.color || null,
    permissions,
    members: (role.members ?? []).map((member) => ({ id: idText(member.id), name: member.name ?? '' })),
  };
}

export function roleFormDiffers(a: RoleFormValues, b: RoleFormValues): boolean {
  if (a.name !== b.name || (a.color ?? '').toLowerCase() !== (b.color ?? '').toLowerCase()) return true;
  if (CHAT_PERMISSION_KEYS.some((key) => a.permissions[key] !== b.permissions[key])) return true;
  const ids = (values: RoleFormValues) => values.members.map((member) => member.id).sort().join(',');
  return ids(a) !== ids(b);
}

export const roleBody = (values: RoleFormValues): RoleBody => ({
  name: values.name.trim(),
  color: values.color,
  permissions: { ...values.permissions },
  memberIds: values.members.map((member) => member.id),
});

/** Permissions whose translated label or description contains the search. */
export function matchingPermissions(search: string, text: (key: string) => string): ChatPermissionKey[] {
  const needle = search.trim().toLocaleLowerCase();
  if (!needle) return [...CHAT_PERMISSION_KEYS];
  return CHAT_PERMISSION_KEYS.filter(
    (key) => text(`Chat.chatPermissions.${key}`).toLocaleLowerCase().includes(needle) || text(`Chat.chatPermissions.${key}_description`).toLocaleLowerCase().includes(needle),
  );
}
