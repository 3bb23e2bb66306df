import { describe, expect, it } from 'vitest';
import { activeTabOf, badgeText, railTabs, sectionOf } from './railTabs';

describe('section rail tabs', () => {
  const session = { workspace_type: 'legal', unread_chats: { unread_private_chats: 3, unread_group_chats: 0, unread_group_cases: 12 } };

  it('lists the tabs top to bottom with their badges and kinds', () => {
    expect(railTabs(session, true).map((tab) => [tab.id, tab.labelKey, tab.badge, tab.kind ?? null, tab.bottom])).toEqual([
      ['chat', 'Chat.Chats', 3, 'private', false],
      ['groups', 'Chat.Groups', 0, 'group', false],
      ['cases', 'Chat.Cases', 12, 'case', false],
      ['create-group', 'Chat.groupForm.title', 0, null, false],
      ['profile', 'userDropDown.My Profile', 0, null, true],
      ['logout', 'userDropDown.Account', 0, null, true],
    ]);
  });

  it.each([
    ['a business office calls cases projects', { workspace_type: 'business' }, 'Chat.Projects'],
    ['no session yet', undefined, 'Chat.Projects'],
  ])('%s', (_name, subject, label) => {
    expect(railTabs(subject, false).find((tab) => tab.id === 'cases')?.labelKey).toBe(label);
  });

  it('leaves out Create Group without the permission', () => {
    expect(railTabs(session, false).map((tab) => tab.id)).not.toContain('create-group');
  });

  it.each([
    ['a negative counter', -2, 0],
    ['a missing counter', undefined, 0],
    ['a fractional counter', 2.7, 2],
  ])('shows no odd badge for %s', (_name, value, expected) => {
    expect(railTabs({ unread_chats: { unread_private_chats: value as number } }, false)[0].badge).toBe(expected);
  });

  it.each([
    ['chat', 'chat', 'chat'],
    ['group-threads', 'groups', undefined],
    ['cases-threads', 'cases', undefined],
    ['channels-conversation', 'channels', undefined],
    [undefined, 'chat', undefined],
  ])('ChatType %s shows section %s with marker %s', (chatType, section, marker) => {
    expect(sectionOf(chatType)).toBe(section);
    expect(activeTabOf(chatType)).toBe(marker);
  });

  it.each([
    [5, '5'],
    [99, '99'],
    [100, '99+'],
  ])('badge of %i reads %s', (value, text) => {
    expect(badgeText(value)).toBe(text);
  });
});
