import { describe, expect, it } from 'vitest';
import { categoryOfModalId, createGroupBody, editGroupBody, groupNameError, matchesName, toggled, type GroupFormValues } from './groupForm';

const ticked: GroupFormValues = {
  name: '  Litigation team ',
  isPrivate: true,
  memberIds: [{ id: '4', name: 'Noura' }, { id: '9', name: 'Reem' }],
  roleIds: [{ id: '2', name: 'Partners' }],
};

describe('createGroupBody', () => {
  it.each([
    ['private: the ticked members and roles', ticked, undefined, { name: 'Litigation team', is_public: false, participant_ids: ['4', '9'], role_ids: ['2'], is_group: true }],
    ['public: empty lists even with members ticked before switching', { ...ticked, isPrivate: false }, undefined, { name: 'Litigation team', is_public: true, participant_ids: [], role_ids: [], is_group: true }],
    ['inside a category', { ...ticked, isPrivate: false }, '7', { name: 'Litigation team', label_id: '7', is_public: true, participant_ids: [], role_ids: [], is_group: true }],
  ])('%s', (_name, values, label, expected) => {
    expect(createGroupBody(values, label)).toEqual(expected);
  });
});

describe('editGroupBody', () => {
  it.each([
    ['private: members, and roles always empty', ticked, '3', { name: 'Litigation team', label_id: '3', is_public: false, participant_ids: ['4', '9'], role_ids: [] }],
    ['public: no lists at all', { ...ticked, isPrivate: false }, undefined, { name: 'Litigation team', is_public: true }],
  ])('%s', (_name, values, label, expected) => {
    expect(editGroupBody(values, label)).toEqual(expected);
  });
});

describe('form rules', () => {
  it.each([
    ['', 'Chat.groupForm.nameRequired'],
    ['   ', 'Chat.groupForm.nameRequired'],
    ['x', undefined],
  ])('name %j → %s', (name, expected) => {
    expect(groupNameError(name)).toBe(expected);
  });

  it.each([
    ['Noura', 'NOU', true],
    ['نورة القحطاني', 'القح', true],
    ['Reem', 'x', false],
    [undefined, '', true],
  ])('%s matches %j: %s', (name, search, expected) => {
    expect(matchesName(name, search)).toBe(expected);
  });

  it('toggling adds once and removes', () => {
    const once = toggled([], { id: '1', name: 'a' });
    expect(once).toEqual([{ id: '1', name: 'a' }]);
    expect(toggled(once, { id: '1', name: 'a' })).toEqual([]);
  });

  it.each([
    ['create_group_chat', undefined],
    ['create_group_chat?label_id=5&label_name=%D8%B9%D9%82%D9%88%D8%AF', { id: '5', name: 'عقود' }],
    ['create_group_chat?label_name=x', undefined],
  ])('category of %s', (id, expected) => {
    expect(categoryOfModalId(id)).toEqual(expected);
  });
});
