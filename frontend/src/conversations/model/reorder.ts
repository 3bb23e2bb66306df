// Drag ordering of categories and team groups. A slot is where the dragged item would land:
// the slot before an item has that item's order, the slot after it that order + 1.
import { byOrder } from './order';
import { idText, sameId, type ChatLabel, type Conversation, type Id } from './types';

export interface OrderEntry {
  id: Id;
  order: number;
}

interface Ordered {
  id: Id;
  order?: number;
}

/**
 * New orders inside one ordered set after moving the item at N to slot T, or null when the
 * move changes nothing (its own slot or the slot right after it).
 */
export function moveWithin<T extends Ordered>(items: readonly T[], draggedId: Id, slot: number): T[] | null {
  const dragged = items.find((item) => sameId(item.id, draggedId));
  if (!dragged) return null;
  const n = dragged.order ?? 0;
  if (slot === n || slot === n + 1) return null;
  return items.map((item) => {
    const order = item.order ?? 0;
    if (item === dragged) return { ...item, order: n > slot ? slot : slot - 1 };
    if (n > slot && order >= slot && order < n) return { ...item, order: order + 1 };
    if (n < slot && order > n && order < slot) return { ...item, order: order - 1 };
    return item;
  });
}

/** Sorted by order and numbered 0, 1, 2 ... */
export function renumber<T extends Ordered>(items: readonly T[]): OrderEntry[] {
  return byOrder(items).map((item, index) => ({ id: item.id, order: index }));
}

export interface LabelReorder {
  labels: ChatLabel[];
  payload: { labels: OrderEntry[] };
}

export function reorderLabels(labels: readonly ChatLabel[], draggedId: Id, slot: number): LabelReorder | null {
  const moved = moveWithin(labels, draggedId, slot);
  return moved ? { labels: moved, payload: { labels: renumber(moved) } } : null;
}

export interface GroupSlot {
  order: number;
  /** The category of the slot; null for groups without category. */
  label: Pick<ChatLabel, 'id' | 'name'> | null;
}

export interface GroupOrderEntry extends OrderEntry {
  label_id?: Id | null;
}

export interface GroupReorder {
  groups: Conversation[];
  payload: { chats: GroupOrderEntry[] };
}

const labelIdOf = (group: Conversation) => idText(group.chat_label?.id);

/**
 * Moves a team group to a slot. Within its own category the category rule applies; into
 * another category it takes the slot's order and every group there at or after it moves down.
 */
export function reorderGroups(groups: readonly Conversation[], draggedId: Id, slot: GroupSlot): GroupReorder | null {
  const dragged = groups.find((group) => sameId(group.id, draggedId));
  if (!dragged) return null;
  const from = labelIdOf(dragged);
  const to = idText(slot.label?.id);
  if (from === to) {
    const inCategory = groups.filter((group) => labelIdOf(group) === from);
    const moved = moveWithin(inCategory, draggedId, slot.order);
    if (!moved) return null;
    const byId = new Map(moved.map((group) => [idText(group.id), group]));
    const next = groups.map((group) => byId.get(idText(group.id)) ?? group);
    return { groups: next, payload: { chats: renumber(next) } };
  }
  const label = slot.label ? { id: slot.label.id, name: slot.label.name } : null;
  const next = groups.map((group) => {
    if (group === dragged) return { ...group, order: slot.order, chat_label: label };
    if (labelIdOf(group) === to && (group.order ?? 0) >= slot.order) return { ...group, order: (group.order ?? 0) + 1 };
    return group;
  });
  const chats: GroupOrderEntry[] = renumber(next).map((entry) => (sameId(entry.id, draggedId) ? { ...entry, label_id: slot.label ? slot.label.id : null } : entry));
  return { groups: next, payload: { chats } };
}
