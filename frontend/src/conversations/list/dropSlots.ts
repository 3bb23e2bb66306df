// Drop slots of the groups list. Dropping on a row or a category header means "before it";
// each block of groups and the list of categories also end with a slot of their own.
import type { CategoryGroups } from '../model/order';
import type { ChatLabel, Conversation } from '../model/types';

/** A place a dragged item can go: an `order` value and, for groups, a category (null: none). */
export interface DropSlot {
  order: number;
  labelId: string | null;
}

const orderOf = (item: { order?: number }) => (typeof item.order === 'number' && Number.isFinite(item.order) ? item.order : 0);

const labelIdOf = (group: Pick<Conversation, 'chat_label'>): string | null => {
  const id = group.chat_label?.id;
  return id === undefined || id === null || id === '' ? null : String(id);
};

/** The slot a group row offers. Its category is the block it is shown in (an unknown category shows as none). */
export function slotBeforeGroup(group: Pick<Conversation, 'order'>, block: ChatLabel | null): DropSlot {
  return { order: orderOf(group), labelId: block ? String(block.id) : null };
}

/** The slot after the last group of a block; an empty block's end slot has order 0. */
export function blockEndSlot(block: CategoryGroups): DropSlot {
  const last = block.groups[block.groups.length - 1];
  return { order: last ? orderOf(last) + 1 : 0, labelId: block.label ? String(block.label.id) : null };
}

export function slotBeforeCategory(label: ChatLabel): DropSlot {
  return { order: orderOf(label), labelId: null };
}

/** The final slot for categories: after the last one. */
export function categoriesEndSlot(labels: readonly ChatLabel[]): DropSlot {
  const last = labels.reduce<number | undefined>((max, label) => (max === undefined || orderOf(label) > max ? orderOf(label) : max), undefined);
  return { order: last === undefined ? 0 : last + 1, labelId: null };
}

/** Whether a group shown in `block` actually carries that category, so a move inside it is a same-category move. */
export const inBlock = (group: Pick<Conversation, 'chat_label'>, block: ChatLabel | null) => labelIdOf(group) === (block ? String(block.id) : null);

/** Slot ids travel through the drag library as text. */
export const slotId = (kind: 'group' | 'category', slot: DropSlot) => `${kind}:${slot.order}:${slot.labelId ?? ''}`;

export function parseSlotId(id: string): { kind: 'group' | 'category'; slot: DropSlot } | undefined {
  const match = /^(group|category):(-?\d+):(.*)$/.exec(id);
  if (!match) return undefined;
  return { kind: match[1] as 'group' | 'category', slot: { order: Number(match[2]), labelId: match[3] === '' ? null : match[3] } };
}

/** The slot as the reorder rules take it: the category named by its id, or none when it is unknown. */
export function groupSlotOf(slot: DropSlot, labels: readonly ChatLabel[]): { order: number; label: Pick<ChatLabel, 'id' | 'name'> | null } {
  const label = slot.labelId === null ? undefined : labels.find((item) => String(item.id) === slot.labelId);
  return { order: slot.order, label: label ? { id: label.id, name: label.name } : null };
}
