import { describe, expect, it } from 'vitest';
import type { Conversation } from '../model';
import { addedParticipants, canRemoveParticipant, panelGroups, withoutParticipant } from './membership';

const member = (id: string, name: string, parent?: string) => ({ workspace_member: { id, user: { name }, parent_workspace_member_id: parent } });
const group = {
  id: '1',
  participants: [member('1', 'Zaid'), member('2', 'amal'), member('3', 'Badr', '1'), { workspace_member: null }],
  online_participants: [{ memberId: '3', userId: '30' }, { memberId: '9', userId: '90' }],
} as unknown as Conversation;
const collator = new Intl.Collator('en');

describe('panelGroups', () => {
  it('splits by presence, sorts by name and marks me', () => {
    const { online, offline } = panelGroups(group, '2', '', collator);
    expect(online.map((entry) => entry.id)).toEqual(['3']);
    expect(offline.map((entry) => [entry.id, entry.isMe])).toEqual([['2', true], ['1', false]]);
    expect(online[0].parentId).toBe('1');
  });

  it.each([
    ['AM', [], ['2']],
    ['d', ['3'], ['1']],
    ['nobody', [], []],
  ])('search %j', (search, onlineIds, offlineIds) => {
    const { online, offline } = panelGroups(group, undefined, search, collator);
    expect(online.map((entry) => entry.id)).toEqual(onlineIds);
    expect(offline.map((entry) => entry.id)).toEqual(offlineIds);
  });
});

describe('canRemoveParticipant', () => {
  it.each([
    ['manager, private group', true, true, undefined, true],
    ['manager, public group, no parent', true, false, undefined, false],
    ['manager, public group, with a parent', true, false, '4', true],
    ['not a manager', false, true, '4', false],
  ])('%s', (_name, manager, isPrivate, parentId, expected) => {
    expect(canRemoveParticipant(manager, isPrivate, { parentId })).toBe(expected);
  });
});

describe('membership payloads', () => {
  it.each([
    ['new ones follow the current members', ['1', '2'], ['2', '5', '6'], ['1', '2', '5', '6']],
    ['unticking a current member removes nobody', ['1', '2'], ['5'], ['1', '2', '5']],
    ['nothing picked', ['1'], [], ['1']],
  ])('%s', (_name, current, picked, expected) => {
    expect(addedParticipants(current, picked)).toEqual(expected);
  });

  it('removing leaves the others in order', () => {
    expect(withoutParticipant(['1', '2', '3'], '2')).toEqual(['1', '3']);
  });
});
