import { describe, expect, it } from 'vitest';
import { initialQuickReactions, parseQuickReactions, quickRow, recordReaction, type QuickReaction } from './quickReactions';

const T0 = 1_000;
const entry = (native: string, count: number, lastUsed: number, id?: string): QuickReaction => ({ emoji: { native, ...(id ? { id } : {}) }, count, lastUsed });
const natives = (list: readonly QuickReaction[]) => list.map((item) => item.emoji.native);
const counts = (list: readonly QuickReaction[]) => Object.fromEntries(list.map((item) => [item.emoji.native, item.count]));

describe('quick reactions', () => {
  it('start with the five initial emojis at zero, in their order', () => {
    const list = initialQuickReactions(T0);
    expect(natives(list)).toEqual(['👍', '😀', '😂', '😁', '😃']);
    expect(list.map((item) => item.emoji.id)).toEqual(['+1', 'grinning', 'joy', 'grin', 'smiley']);
    expect(natives(quickRow(list))).toEqual(['👍', '😀', '😂', '😁', '😃']);
  });

  it.each([
    ['count decides first', [entry('a', 1, 5), entry('b', 3, 1), entry('c', 2, 9)], ['b', 'c', 'a']],
    ['equal counts: the most recent first', [entry('a', 2, 5), entry('b', 2, 8), entry('c', 2, 1)], ['b', 'a', 'c']],
    ['only five are offered', [entry('a', 1, 1), entry('b', 1, 2), entry('c', 1, 3), entry('d', 1, 4), entry('e', 1, 5), entry('f', 0, 9)], ['e', 'd', 'c', 'b', 'a']],
  ])('quick row: %s', (_name, list, expected) => {
    expect(natives(quickRow(list))).toEqual(expected);
  });

  it.each([
    ['adding a known emoji raises its count', [entry('👍', 0, T0)], '👍', true, { '👍': 1 }],
    ['adding a new emoji appends it at one', [entry('👍', 0, T0)], '🎉', true, { '👍': 0, '🎉': 1 }],
    ['removing lowers the count', [entry('🎉', 3, T0)], '🎉', false, { '🎉': 2 }],
    ['removing at one drops a non-initial emoji', [entry('👍', 0, T0), entry('🎉', 1, T0)], '🎉', false, { '👍': 0 }],
    ['removing at one keeps an initial emoji at zero', [entry('😂', 1, T0, 'joy')], '😂', false, { '😂': 0 }],
    ['removing an initial emoji already at zero stays at zero', [entry('😂', 0, T0)], '😂', false, { '😂': 0 }],
    ['removing an emoji not in the list changes nothing', [entry('👍', 2, T0)], '🎉', false, { '👍': 2 }],
  ])('%s', (_name, list, native, added, expected) => {
    expect(counts(recordReaction(list, { native }, added, T0 + 50))).toEqual(expected);
  });

  it('marks the used emoji as used now, either way', () => {
    const list = [entry('👍', 2, T0), entry('😀', 0, T0)];
    expect(recordReaction(list, { native: '👍' }, true, 2_000)[0].lastUsed).toBe(2_000);
    expect(recordReaction(list, { native: '👍' }, false, 3_000)[0].lastUsed).toBe(3_000);
    expect(recordReaction(list, { native: '👍' }, false, 3_000)[1].lastUsed).toBe(T0);
  });

  it('a new favourite overtakes the initial five in the quick row', () => {
    let list = initialQuickReactions(T0);
    list = recordReaction(list, { native: '🎉', id: 'tada' }, true, T0 + 1);
    expect(natives(quickRow(list))).toEqual(['🎉', '👍', '😀', '😂', '😁']);
    expect(list.find((item) => item.emoji.native === '🎉')?.emoji.id).toBe('tada');
  });

  it.each([
    ['nothing stored', null],
    ['broken JSON', '{nope'],
    ['not a list', '{"emoji":1}'],
    ['a list of junk', '[1, {"emoji": {}}, {"emoji": {"native": ""}, "count": 1, "lastUsed": 1}]'],
  ])('reading %s starts from the initial five', (_name, text) => {
    expect(natives(parseQuickReactions(text, T0))).toEqual(['👍', '😀', '😂', '😁', '😃']);
  });

  it('reads back what was stored, dropping broken entries', () => {
    const stored = JSON.stringify([entry('🎉', 4, 7), { emoji: { native: '👀' } }]);
    expect(parseQuickReactions(stored, T0)).toEqual([entry('🎉', 4, 7)]);
  });
});
