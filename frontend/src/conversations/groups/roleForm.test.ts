import { describe, expect, it } from 'vitest';
import { emptyRole, matchingPermissions, roleBody, roleFormDiffers, roleValues } from './roleForm';

const loaded = roleValues({ id: 3, name: 'Partners', color: '#E62E62', permissions: { manage_roles: true, unknown: true }, members: [{ id: 7, name: 'Noura' }, { id: 9, name: 'Reem' }] });

describe('role form', () => {
  it('a new role has every permission off and the default colour', () => {
    const role = emptyRole();
    expect(Object.values(role.permissions).every((value) => value === false)).toBe(true);
    expect(Object.keys(role.permissions)).toHaveLength(7);
    expect(role.color).toBeNull();
  });

  it('keeps only the known permissions of a loaded role', () => {
    expect(loaded.permissions.manage_roles).toBe(true);
    expect('unknown' in loaded.permissions).toBe(false);
  });

  it.each([
    ['nothing changed', {}, false],
    ['colour in another case', { color: '#e62e62' }, false],
    ['members in another order', { members: [{ id: '9', name: 'Reem' }, { id: '7', name: 'Noura' }] }, false],
    ['renamed', { name: 'Partner' }, true],
    ['default colour', { color: null }, true],
    ['one permission', { permissions: { ...loaded.permissions, manage_groups: true } }, true],
    ['a member removed', { members: [{ id: '7', name: 'Noura' }] }, true],
  ])('%s → differs: %s', (_name, change, expected) => {
    expect(roleFormDiffers({ ...loaded, ...change }, loaded)).toBe(expected);
  });

  it('sends member ids as plain ids', () => {
    expect(roleBody({ ...loaded, name: ' Partners ' })).toMatchObject({ name: 'Partners', color: '#E62E62', memberIds: ['7', '9'] });
  });

  it.each([
    ['', 7],
    ['categories', 2],
    ['sidebar', 1],
    ['nothing like it', 0],
  ])('permission search %j matches %i', (search, count) => {
    const english: Record<string, string> = {
      'Chat.chatPermissions.manage_labels': 'Manage Categories',
      'Chat.chatPermissions.change_groups_labels_order': 'Change Groups & Categories Order',
      'Chat.chatPermissions.change_groups_labels_order_description': 'Rearrange groups and categories in the sidebar.',
    };
    expect(matchingPermissions(search, (key) => english[key] ?? key)).toHaveLength(count);
  });
});
