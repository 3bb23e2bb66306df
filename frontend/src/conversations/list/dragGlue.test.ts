// The slots the list offers fed through the model's reorder rules: what a drop would send.
import { describe, expect, it } from 'vitest';
import { groupsByCategory } from '../model/order';
import { reorderGroups, reorderLabels } from '../model/reorder';
import type { Conversation } from '../model/types';
import { blockEndSlot, categoriesEndSlot, groupSlotOf, slotBeforeCategory, slotBeforeGroup } from './dropSlots';

const labels = [
  { id: 'A', name: 'Alpha', order: 0 },
  { id: 'B', name: 'Beta', order: 1 },
  { id: 'C', name: 'Empty', order: 2 },
];
const groups: Conversation[] = [
  { id: 'u0', order: 0, chat_label: null },
  { id: 'a1', order: 1, chat_label: { id: 'A' } },
  { id: 'a2', order: 2, chat_label: { id: 'A' } },
  { id: 'a3', order: 3, chat_label: { id: 'A' } },
  { id: 'a4', order: 4, chat_label: { id: 'A' } },
  { id: 'a5', order: 5, chat_label: { id: 'A' } },
  { id: 'b6', order: 6, chat_label: { id: 'B' } },
];
const blocks = groupsByCategory(groups, labels);
const blockOf = (id: string) => blocks.find((block) => (block.label ? block.label.id : null) === id)!;

describe('dropping in the groups list', () => {
  it.each([
    ['its own slot', 0],
    ['the slot right after it (the next category)', 1],
  ])('a category dropped on %s sends nothing', (_name, index) => {
    const target = index === 0 ? slotBeforeCategory(labels[0]) : slotBeforeCategory(labels[1]);
    expect(reorderLabels(labels, 'A', target.order)).toBeNull();
  });

  it('a category dropped on the final slot goes last and the list is renumbered', () => {
    expect(reorderLabels(labels, 'A', categoriesEndSlot(labels).order)?.payload).toEqual({
      labels: [
        { id: 'B', order: 0 },
        { id: 'C', order: 1 },
        { id: 'A', order: 2 },
      ],
    });
  });

  it('a group dropped on the row of order 2 in its category takes 2 and pushes 2..4 down', () => {
    const target = groups.find((group) => group.id === 'a2')!;
    const result = reorderGroups(groups, 'a5', groupSlotOf(slotBeforeGroup(target, labels[0]), labels));
    expect(result?.groups.filter((group) => group.chat_label?.id === 'A').map((group) => [group.id, group.order])).toEqual([
      ['a1', 1],
      ['a2', 3],
      ['a3', 4],
      ['a4', 5],
      ['a5', 2],
    ]);
    expect(result?.payload.chats.map((entry) => entry.order)).toEqual([0, 1, 2, 3, 4, 5, 6]);
    expect(result?.payload.chats.some((entry) => 'label_id' in entry)).toBe(false);
  });

  it('a group dropped on the row right after it sends nothing', () => {
    const next = groups.find((group) => group.id === 'a3')!;
    expect(reorderGroups(groups, 'a2', groupSlotOf(slotBeforeGroup(next, labels[0]), labels))).toBeNull();
  });

  it('a group dropped into an empty category uses its end slot and only it carries label_id', () => {
    const result = reorderGroups(groups, 'u0', groupSlotOf(blockEndSlot(blockOf('C')), labels));
    expect(result?.groups.find((group) => group.id === 'u0')?.chat_label).toEqual({ id: 'C', name: 'Empty' });
    const carrying = result?.payload.chats.filter((entry) => 'label_id' in entry);
    expect(carrying).toEqual([expect.objectContaining({ id: 'u0', label_id: 'C' })]);
  });

  it('a group dropped on the end of the uncategorised block leaves its category', () => {
    const result = reorderGroups(groups, 'b6', groupSlotOf(blockEndSlot(blocks[0]), labels));
    expect(result?.payload.chats.find((entry) => entry.id === 'b6')).toMatchObject({ label_id: null });
  });
});
