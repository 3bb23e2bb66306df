import { describe, expect, it } from 'vitest';
import { groupsByCategory } from '../model/order';
import { blockEndSlot, groupSlotOf, categoriesEndSlot, parseSlotId, slotBeforeCategory, slotBeforeGroup, slotId } from './dropSlots';

describe('drop slots of the groups list', () => {
  const labels = [
    { id: 'L2', name: 'Second', order: 1 },
    { id: 'L1', name: 'First', order: 0 },
    { id: 'L3', name: 'Empty', order: 2 },
  ];
  const groups = [
    { id: 'g1', order: 3, chat_label: { id: 'L1' } },
    { id: 'g2', order: 0, chat_label: null },
    { id: 'g3', order: 1, chat_label: { id: 'L1' } },
    { id: 'g4', order: 2, chat_label: { id: 'L2' } },
    { id: 'g5', order: 4, chat_label: { id: 'gone' } },
  ];
  const blocks = groupsByCategory(groups, labels);

  it('ends each block after its last group, and an empty category at 0', () => {
    expect(blocks.map((block) => blockEndSlot(block))).toEqual([
      { order: 5, labelId: null },
      { order: 4, labelId: 'L1' },
      { order: 3, labelId: 'L2' },
      { order: 0, labelId: 'L3' },
    ]);
  });

  it('puts a row slot in the block the row is shown in', () => {
    expect(slotBeforeGroup(groups[4], null)).toEqual({ order: 4, labelId: null });
    expect(slotBeforeGroup(groups[2], labels[1])).toEqual({ order: 1, labelId: 'L1' });
  });

  it('gives categories their own order and a final slot after the last', () => {
    expect(labels.map(slotBeforeCategory).map((slot) => slot.order)).toEqual([1, 0, 2]);
    expect(categoriesEndSlot(labels)).toEqual({ order: 3, labelId: null });
    expect(categoriesEndSlot([])).toEqual({ order: 0, labelId: null });
  });

  it.each([
    ['group', { order: 3, labelId: 'L1' }],
    ['group', { order: 0, labelId: null }],
    ['category', { order: 7, labelId: null }],
  ] as const)('a %s slot survives its text id', (kind, slot) => {
    expect(parseSlotId(slotId(kind, slot))).toEqual({ kind, slot });
  });

  it.each(['row:1:', 'group:x:', ''])('rejects the id %j', (id) => {
    expect(parseSlotId(id)).toBeUndefined();
  });

  it.each([
    ['a known category', { order: 2, labelId: 'L2' }, { order: 2, label: { id: 'L2', name: 'Second' } }],
    ['no category', { order: 0, labelId: null }, { order: 0, label: null }],
    ['a category deleted meanwhile', { order: 4, labelId: 'gone' }, { order: 4, label: null }],
  ])('hands the reorder rules %s', (_name, slot, expected) => {
    expect(groupSlotOf(slot, labels)).toEqual(expected);
  });
});
