import { beforeEach, describe, expect, it } from 'vitest';
import { useModalStack } from './modalStack';

const stack = () => useModalStack.getState();

describe('ModalStack', () => {
  beforeEach(() => useModalStack.setState({ openIds: [], properties: {}, versions: {} }));

  it('opens, reopens to the top with a new version, and closes', () => {
    stack().open('a', { x: 1 });
    stack().open('b');
    stack().open('a', { x: 2 });
    expect(stack().openIds).toEqual(['b', 'a']);
    expect(stack().versions).toEqual({ a: 2, b: 1 });
    expect(stack().properties.a).toEqual({ x: 2 });
    stack().close('a');
    expect(stack().openIds).toEqual(['b']);
    expect('a' in stack().properties).toBe(false);
    expect('a' in stack().versions).toBe(false);
  });

  it.each([
    ['after an open id', ['a', 'b'], 'a', ['a', 'n', 'b']],
    ['after a closed id', ['a', 'b'], 'z', ['a', 'b', 'n']],
    ['moving an open id', ['n', 'a', 'b'], 'b', ['a', 'b', 'n']],
  ])('openAfter %s', (_name, initial, after, expected) => {
    for (const id of initial) stack().open(id);
    stack().openAfter('n', after, { p: 1 });
    expect(stack().openIds).toEqual(expected);
    expect(stack().properties.n).toEqual({ p: 1 });
  });

  it('closeAll empties the list', () => {
    stack().open('a');
    stack().closeAll();
    expect(stack().openIds).toEqual([]);
  });
});
