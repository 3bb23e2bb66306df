// Reordering chat roles on a local copy before it is saved.

export interface OrderedRole {
  id: string;
  order: number;
}

/**
 * Moves the role `draggedId` so that it stands before the role whose order is `target`
 * (one past the last order drops it at the end). Dropping it onto its own place or directly
 * below it changes nothing and answers the same list.
 */
export function moveRole<T extends OrderedRole>(roles: readonly T[], draggedId: string, target: number): readonly T[] {
  const dragged = roles.find((role) => role.id === draggedId);
  if (!dragged) return roles;
  const from = dragged.order;
  if (target === from || target === from + 1) return roles;
  const moved = roles.map((role) => {
    if (role.id === draggedId) return { ...role, order: from > target ? target : target - 1 };
    if (from > target && role.order >= target && role.order <= from - 1) return { ...role, order: role.order + 1 };
    if (from < target && role.order >= from + 1 && role.order <= target - 1) return { ...role, order: role.order - 1 };
    return role;
  });
  return sortByOrder(moved);
}

/**
 * The drop target of a sortable list: moving up puts the role before the one it is over,
 * moving down after it (before the next one).
 */
export function dropTarget(roles: readonly OrderedRole[], draggedId: string, overId: string): number | undefined {
  const dragged = roles.find((role) => role.id === draggedId);
  const over = roles.find((role) => role.id === overId);
  if (!dragged || !over) return undefined;
  return dragged.order < over.order ? over.order + 1 : over.order;
}

export const sortByOrder = <T extends OrderedRole>(roles: readonly T[]): T[] => [...roles].sort((a, b) => a.order - b.order);

/** Whether the local copy differs from the server's list in order. */
export function orderChanged(local: readonly OrderedRole[], server: readonly OrderedRole[]): boolean {
  const a = sortByOrder(local).map((role) => role.id);
  const b = sortByOrder(server).map((role) => role.id);
  return a.length !== b.length || a.some((id, index) => id !== b[index]);
}

/** What "Save Changes" sends: the roles in their current order, counted from 0. */
export const reorderPayload = (roles: readonly OrderedRole[]) => ({
  roles: sortByOrder(roles).map((role, index) => ({ id: role.id, order: index })),
});
