import { describe, expect, it } from 'vitest';
import { dropTarget, moveRole, orderChanged, reorderPayload } from './roleOrder';

// Five roles a..e with orders 0..4.
const roles = ['a', 'b', 'c', 'd', 'e'].map((id, order) => ({ id, order }));
const ids = (list: readonly { id: string }[]) => list.map((role) => role.id).join('');
const orders = (list: readonly { id: string; order: number }[]) => Object.fromEntries(list.map((role) => [role.id, role.order]));

describe('moveRole', () => {
  it.each([
    ['onto its own place', 'c', 2, 'abcde'],
    ['directly below itself', 'c', 3, 'abcde'],
    ['up to the top', 'd', 0, 'dabce'],
    ['up by one', 'c', 1, 'acbde'],
    ['down past one', 'b', 3, 'acbde'],
    ['down to the end', 'a', 5, 'bcdea'],
    ['the last one up one', 'e', 3, 'abced'],
  ])('%s', (_name, dragged, target, expected) => {
    const moved = moveRole(roles, dragged, target);
    expect(ids(moved)).toBe(expected);
    // Orders stay a run from 0 with no gaps or twins.
    expect(moved.map((role) => role.order)).toEqual([0, 1, 2, 3, 4]);
  });

  it('moves up by the rule: the dragged takes T, T..N-1 move down by one', () => {
    expect(orders(moveRole(roles, 'd', 1))).toEqual({ a: 0, d: 1, b: 2, c: 3, e: 4 });
  });

  it('answers the very same list for a no-op drop, so no unsaved-changes bar appears', () => {
    expect(moveRole(roles, 'b', 2)).toBe(roles);
    expect(orderChanged(moveRole(roles, 'b', 2), roles)).toBe(false);
  });

  it('leaves the list alone for an unknown role', () => {
    expect(moveRole(roles, 'z', 0)).toBe(roles);
  });
});

describe('dropTarget', () => {
  it.each([
    ['moving up lands before the role it is over', 'd', 'b', 1],
    ['moving down lands after it', 'b', 'd', 4],
    ['over itself', 'c', 'c', 2],
  ])('%s', (_name, dragged, over, expected) => {
    expect(dropTarget(roles, dragged, over)).toBe(expected);
  });

  it('a sortable drag down ends where the list shows it', () => {
    const target = dropTarget(roles, 'a', 'c')!;
    expect(ids(moveRole(roles, 'a', target))).toBe('bcade');
  });
});

describe('reorderPayload', () => {
  it('sends every role in its current order, counted from 0', () => {
    const sparse = [
      { id: 'x', order: 10 },
      { id: 'y', order: 3 },
      { id: 'z', order: 7 },
    ];
    expect(reorderPayload(sparse)).toEqual({ roles: [{ id: 'y', order: 0 }, { id: 'z', order: 1 }, { id: 'x', order: 2 }] });
  });
});
