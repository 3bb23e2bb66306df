import { describe, expect, it } from 'vitest';
import { isGroupManager, isPublicGroup } from './groupRules';

const grants = (...held: string[]) => (permission: string) => held.includes(permission);

describe('isGroupManager', () => {
  it.each([
    ['the creator with manage_groups', 'groups', '5', 5, grants('manage_groups'), true],
    ['the creator without it', 'groups', '5', '5', grants(), false],
    ['someone else with manage_groups', 'groups', '4', '5', grants('manage_groups'), false],
    ['anyone with edit_delete_others_groups', 'groups', '4', '5', grants('edit_delete_others_groups'), true],
    ['a group without a creator', 'groups', undefined, '5', grants('manage_groups'), false],
    ['a case conversation', 'cases', '5', '5', grants('manage_groups', 'edit_delete_others_groups'), false],
    ['a private conversation', 'chat', '5', '5', grants('edit_delete_others_groups'), false],
  ])('%s', (_name, chatType, createdBy, memberId, has, expected) => {
    expect(isGroupManager(chatType, createdBy, memberId, has)).toBe(expected);
  });
});

describe('isPublicGroup', () => {
  it.each([
    [{ is_public: true }, true],
    [{ is_public: false }, false],
    [{}, false],
    [{ is_public: null }, false],
  ])('%j → %s', (record, expected) => {
    expect(isPublicGroup(record)).toBe(expected);
  });
});
