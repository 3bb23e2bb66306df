import { describe, expect, it } from 'vitest';
import { chat } from '../../test/fixtures';
import { chatTypeOf, chatTypeOfEvent, conversationKindOf, conversationTitle, kindOfEvent } from './kinds';

describe('kinds', () => {
  it.each([
    ['private', chat('1'), 'chat', 'private'],
    ['team group', chat('1', { is_group: true }), 'groups', 'group'],
    ['case conversation', chat('1', { is_group: true, case_id: '4' }), 'cases', 'case'],
    ['thread of a group', chat('1', { chat_id: '2' }), 'group-threads', 'group'],
    ['thread of a case', chat('1', { chat_id: '2', case_id: 4 }), 'cases-threads', 'case'],
  ])('%s', (_name, conversation, type, kind) => {
    expect(chatTypeOf(conversation)).toBe(type);
    expect(conversationKindOf(conversation)).toBe(kind);
  });

  it.each([
    [{ isGroup: false }, 'chat', 'private'],
    [{ isGroup: true }, 'groups', 'group'],
    [{ isGroup: true, caseId: 3 }, 'cases', 'case'],
    [{ isGroup: true, threadId: 't' }, 'group-threads', 'group'],
    [{ isGroup: true, caseId: '3', threadId: 't' }, 'cases-threads', 'case'],
  ])('event %j', (event, type, kind) => {
    expect(chatTypeOfEvent(event)).toBe(type);
    expect(kindOfEvent(event)).toBe(kind);
  });

  it('an empty name is "Not Set"', () => {
    expect(conversationTitle(chat('1', { name: '' }))).toBe('Not Set');
    expect(conversationTitle(chat('1', { name: 'Legal team' }))).toBe('Legal team');
  });
});
