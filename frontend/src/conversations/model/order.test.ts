import { describe, expect, it } from 'vitest';
import { chat } from '../../test/fixtures';
import { byLastMessage, contactsDividerIndex, groupsByCategory } from './order';

describe('list order', () => {
  it('newest last_message_at first, those without after all others in server order', () => {
    const list = [chat('none1'), chat('old', { last_message_at: '2026-01-01T00:00:00Z' }), chat('none2', { last_message_at: null }), chat('new', { last_message_at: '2026-02-01T00:00:00Z' })];
    const ordered = byLastMessage(list);
    expect(ordered.map((item) => item.id)).toEqual(['new', 'old', 'none1', 'none2']);
  });

  it('the Contacts divider precedes the first conversation without last_message', () => {
    const ordered = [chat('a', { last_message: { id: '1' } }), chat('b', { last_message: { id: '2' } }), chat('c')];
    expect(contactsDividerIndex(ordered)).toBe(2);
    expect(contactsDividerIndex(ordered.slice(0, 2))).toBe(-1);
  });

  it('groups without category come first, then each category in order; an unknown category counts as none', () => {
    const labels = [{ id: 'L2', order: 1 }, { id: 'L1', order: 0 }];
    const groups = [chat('x', { order: 2, chat_label: { id: 'L1' } }), chat('y', { order: 1 }), chat('z', { order: 0, chat_label: { id: 'gone' } }), chat('w', { order: 3, chat_label: { id: 'L1' } })];
    expect(groupsByCategory(groups, labels).map((section) => [section.label?.id ?? null, section.groups.map((group) => group.id)])).toEqual([
      [null, ['z', 'y']],
      ['L1', ['x', 'w']],
      ['L2', []],
    ]);
  });
});
