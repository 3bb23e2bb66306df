import { describe, expect, it } from 'vitest';
import { memberColor, quickReachMembers, type ChatMember } from '../model';

const member = (roles: ChatMember['role_system_chats']): ChatMember => ({ id: 7, name: 'Noura', role_system_chats: roles });

describe('a member name takes the colour of their highest role', () => {
  it.each([
    ['no roles', [], undefined],
    ['one role', [{ id: 1, color: '#4c98dc', order: 3 }], '#4c98dc'],
    ['the lowest order wins whatever the server order', [{ id: 1, color: '#e62e62', order: 5 }, { id: 2, color: '#63cc72', order: 1 }], '#63cc72'],
    ['the highest role without a colour leaves the default', [{ id: 2, color: undefined, order: 0 }, { id: 1, color: '#e62e62', order: 4 }], undefined],
  ])('%s', (_name, roles, expected) => {
    const directory = quickReachMembers([member(roles)]);
    expect(memberColor(directory.get('7'))).toBe(expected);
  });
});
