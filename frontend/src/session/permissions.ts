// Permission checks over the signed-in member's record.

export type PermissionFlag = 'can_get' | 'can_get_private' | 'can_create' | 'can_update' | 'can_delete' | 'can_settings';

export interface TabPermission {
  tab: { id: string | number; name: string };
  permission: { id: string | number } & Partial<Record<PermissionFlag, boolean>>;
}

export const ChatPermission = {
  manageGroups: 'manage_groups',
  manageThreads: 'manage_threads',
  editDeleteOthersGroups: 'edit_delete_others_groups',
  editDeleteOthersThreads: 'edit_delete_others_threads',
  changeGroupsLabelsOrder: 'change_groups_labels_order',
  manageLabels: 'manage_labels',
  manageRoles: 'manage_roles',
} as const;

export type ChatPermissionValue = (typeof ChatPermission)[keyof typeof ChatPermission];

export interface PermissionSubject {
  member_id?: string | number;
  is_owner?: boolean;
  role?: { name?: string; role_permissions?: TabPermission[] } | null;
  role_system_chats?: { permissions?: Partial<Record<string, boolean>> }[];
  channel_kinds?: string[];
  workspace_type?: string;
}

const same = (a: unknown, b: unknown) => a !== undefined && a !== null && b !== undefined && b !== null && String(a) === String(b);

/** undefined when the member has no role at all. */
export function hasPermission(session: PermissionSubject | undefined, tab: string, flags: PermissionFlag | PermissionFlag[]): boolean | undefined {
  if (!session) return false;
  if (!session.role) return undefined;
  const entry = session.role.role_permissions?.find((item) => item.tab?.name === tab);
  if (!entry) return false;
  const list = Array.isArray(flags) ? flags : [flags];
  return list.some((flag) => entry.permission?.[flag] === true);
}

export const isOwner = (session: PermissionSubject | undefined, record: { id?: unknown } | undefined) => !!session && same(record?.id, session.member_id);
export const isAssignee = (session: PermissionSubject | undefined, list: { id?: unknown }[] | undefined) => !!session && (list ?? []).some((item) => same(item.id, session.member_id));
export const isCreator = (session: PermissionSubject | undefined, id: unknown) => !!session && same(id, session.member_id);
export const isAdmin = (session: PermissionSubject | undefined) => !!session && hasPermission(session, 'Task', 'can_get') !== false;
export const isLegal = (session: PermissionSubject | undefined) => session?.workspace_type === 'legal';

export function hasChatPermission(session: PermissionSubject | undefined, permission: ChatPermissionValue): boolean {
  if (!session) return false;
  if (session.is_owner) return true;
  return (session.role_system_chats ?? []).some((chat) => chat.permissions?.[permission] === true);
}

export function hasChannelKind(session: PermissionSubject | undefined, kind: string): boolean {
  if (!session) return false;
  return session.is_owner === true || (session.channel_kinds ?? []).includes(kind);
}
