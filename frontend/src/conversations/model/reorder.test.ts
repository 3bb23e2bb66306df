import { describe, expect, it } from 'vitest';
import { chat } from '../../test/fixtures';
import { reorderGroups, reorderLabels } from './reorder';
import type { ChatLabel, Conversation } from './types';

const labels: ChatLabel[] = [0, 1, 2, 3].map((order) => ({ id: `L${order}`, name: `Label ${order}`, order }));
const ordersOf = (list: { id: unknown; order?: number }[]) => Object.fromEntries(list.map((item) => [String(item.id), item.order]));

describe('reorderLabels', () => {
  it.each([
    ['its own slot', 'L1', 1],
    ['the slot right after it', 'L1', 2],
    ['an unknown category', 'L9', 0],
  ])('dropping on %s does nothing', (_name, id, slot) => {
    expect(reorderLabels(labels, id, slot)).toBeNull();
  });

  it.each([
    ['up to the top', 'L3', 0, { L0: 1, L1: 2, L2: 3, L3: 0 }, ['L3', 'L0', 'L1', 'L2']],
    ['up by one', 'L2', 1, { L0: 0, L1: 2, L2: 1, L3: 3 }, ['L0', 'L2', 'L1', 'L3']],
    ['down to the final slot', 'L0', 4, { L0: 3, L1: 0, L2: 1, L3: 2 }, ['L1', 'L2', 'L3', 'L0']],
    ['down before the last', 'L0', 3, { L0: 2, L1: 0, L2: 1, L3: 3 }, ['L1', 'L2', 'L0', 'L3']],
  ])('moves %s', (_name, id, slot, cached, sent) => {
    const result = reorderLabels(labels, id, slot)!;
    expect(ordersOf(result.labels)).toEqual(cached);
    expect(result.payload.labels).toEqual(sent.map((labelId, order) => ({ id: labelId, order })));
  });
});

describe('reorderGroups', () => {
  const A = { id: 'A', name: 'A' };
  const B = { id: 'B', name: 'B' };
  // Groups 0..5 without category; A holds a6, a7; B is empty.
  const groups: Conversation[] = [
    ...[0, 1, 2, 3, 4, 5].map((order) => chat(`g${order}`, { is_group: true, order, chat_label: null })),
    chat('a6', { is_group: true, order: 6, chat_label: A }),
    chat('a7', { is_group: true, order: 7, chat_label: A }),
  ];

  it('moves the group at 5 to the slot of 2: it takes 2, those at 2, 3, 4 go to 3, 4, 5; all are sent 0..n-1', () => {
    const result = reorderGroups(groups, 'g5', { order: 2, label: null })!;
    expect(ordersOf(result.groups)).toMatchObject({ g0: 0, g1: 1, g2: 3, g3: 4, g4: 5, g5: 2, a6: 6, a7: 7 });
    expect(result.payload.chats).toEqual(['g0', 'g1', 'g5', 'g2', 'g3', 'g4', 'a6', 'a7'].map((id, order) => ({ id, order })));
  });

  it.each([
    ['its own slot', 'g3', { order: 3, label: null }],
    ['the slot right after it', 'g3', { order: 4, label: null }],
    ['its own slot inside a category', 'a6', { order: 6, label: A }],
  ])('dropping on %s sends nothing', (_name, id, slot) => {
    expect(reorderGroups(groups, id, slot)).toBeNull();
  });

  it('moving into an empty category sends label_id for that group only', () => {
    const result = reorderGroups(groups, 'g1', { order: 8, label: B })!;
    const moved = result.groups.find((group) => group.id === 'g1')!;
    expect(moved).toMatchObject({ order: 8, chat_label: B });
    expect(result.payload.chats.filter((entry) => 'label_id' in entry)).toEqual([{ id: 'g1', order: 7, label_id: 'B' }]);
  });

  it('moving into a category pushes its groups at or after the slot', () => {
    const result = reorderGroups(groups, 'g0', { order: 7, label: A })!;
    expect(ordersOf(result.groups)).toMatchObject({ g0: 7, a6: 6, a7: 8 });
    expect(result.payload.chats.map((entry) => entry.id)).toEqual(['g1', 'g2', 'g3', 'g4', 'g5', 'a6', 'g0', 'a7']);
  });

  it('moving out of a category sends label_id null', () => {
    const result = reorderGroups(groups, 'a7', { order: 0, label: null })!;
    expect(result.groups.find((group) => group.id === 'a7')?.chat_label).toBeNull();
    expect(result.payload.chats.find((entry) => entry.id === 'a7')).toEqual({ id: 'a7', order: 0, label_id: null });
  });
});
