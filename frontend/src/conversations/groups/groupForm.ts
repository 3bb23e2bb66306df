// The group form's values and what each submit sends.

export interface Picked {
  id: string;
  name: string;
}

export interface GroupFormValues {
  name: string;
  isPrivate: boolean;
  memberIds: Picked[];
  roleIds: Picked[];
}

export const emptyGroupForm = (): GroupFormValues => ({ name: '', isPrivate: false, memberIds: [], roleIds: [] });

/** The key of the name's error text, or undefined when the name will do. */
export const groupNameError = (name: string): string | undefined => (name.trim().length < 1 ? 'Chat.groupForm.nameRequired' : undefined);

export interface CreateGroupBody {
  name: string;
  label_id?: string;
  is_public: boolean;
  participant_ids: string[];
  role_ids: string[];
  is_group: true;
}

/** A public group takes nobody from the lists, even when members were ticked before switching. */
export function createGroupBody(values: GroupFormValues, labelId?: string): CreateGroupBody {
  const body: CreateGroupBody = {
    name: values.name.trim(),
    is_public: !values.isPrivate,
    participant_ids: values.isPrivate ? values.memberIds.map((member) => member.id) : [],
    role_ids: values.isPrivate ? values.roleIds.map((role) => role.id) : [],
    is_group: true,
  };
  if (labelId) body.label_id = labelId;
  return body;
}

export interface EditGroupBody {
  name: string;
  label_id?: string;
  is_public: boolean;
  participant_ids?: string[];
  role_ids?: string[];
}

/** Roles are not offered when editing, so a private group sends none; a public one sends no lists. */
export function editGroupBody(values: GroupFormValues, labelId?: string): EditGroupBody {
  const body: EditGroupBody = { name: values.name.trim(), is_public: !values.isPrivate };
  if (labelId) body.label_id = labelId;
  if (values.isPrivate) {
    body.participant_ids = values.memberIds.map((member) => member.id);
    body.role_ids = [];
  }
  return body;
}

/** Case-insensitive substring of the name. */
export function matchesName(name: string | undefined, search: string): boolean {
  const needle = search.trim().toLocaleLowerCase();
  return needle === '' || (name ?? '').toLocaleLowerCase().includes(needle);
}

export function toggled(list: readonly Picked[], item: Picked): Picked[] {
  return list.some((entry) => entry.id === item.id) ? list.filter((entry) => entry.id !== item.id) : [...list, item];
}

/** Reads the category from a create modal id ("create_group_chat?label_id=..&label_name=.."). */
export function categoryOfModalId(id: string): { id: string; name: string } | undefined {
  const query = id.indexOf('?');
  if (query < 0) return undefined;
  const params = new URLSearchParams(id.slice(query + 1));
  const labelId = params.get('label_id');
  return labelId ? { id: labelId, name: params.get('label_name') ?? '' } : undefined;
}
