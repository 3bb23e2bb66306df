import { afterEach, describe, expect, it, vi } from 'vitest';
import { createSignOut, useSignOutState, type SignOutSteps } from './signOut';

function steps(overrides: Partial<SignOutSteps> = {}) {
  const order: string[] = [];
  const record = (name: string) => () => void order.push(name);
  const all: SignOutSteps = {
    hasPushToken: () => true,
    withdrawPushToken: vi.fn(async () => void order.push('withdraw')),
    signOut: vi.fn(async () => void order.push('sign-out')),
    announce: vi.fn(),
    forgetSignedIn: record('forget signed-in'),
    forgetIdentityLists: record('forget lists'),
    ...overrides,
  };
  return { all, order };
}

describe('sign-out', () => {
  afterEach(() => useSignOutState.setState({ running: false }));

  it('withdraws the push token while still signed in, then signs out, leaves, and drops the identity lists', async () => {
    const { all, order } = steps();
    const result = await createSignOut(all)(() => order.push('leave'));
    expect(result).toBe('signed-out');
    expect(order).toEqual(['withdraw', 'sign-out', 'forget signed-in', 'leave', 'forget lists']);
  });

  it.each([
    ['no token on the server', { hasPushToken: () => false }, ['sign-out', 'forget signed-in', 'leave', 'forget lists']],
    ['a failed withdrawal', { withdrawPushToken: () => Promise.reject(new Error('offline')) }, ['sign-out', 'forget signed-in', 'leave', 'forget lists']],
  ])('still signs out with %s', async (_name, overrides, expected) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { all, order } = steps(overrides);
    expect(await createSignOut(all)(() => order.push('leave'))).toBe('signed-out');
    expect(order).toEqual(expected);
    warn.mockRestore();
  });

  it('a refused sign-out keeps the member signed in', async () => {
    const { all, order } = steps({ signOut: () => Promise.reject(new Error('500')) });
    expect(await createSignOut(all)(() => order.push('leave'))).toBe('failed');
    expect(order).toEqual(['withdraw']);
    expect(useSignOutState.getState().running).toBe(false);
  });

  it('runs once when two controls ask at the same time', async () => {
    let finish: () => void = () => {};
    const { all, order } = steps({ signOut: vi.fn(() => new Promise<void>((resolve) => (finish = resolve))) });
    // Two controls (the rail and the settings dialog) built their own handlers.
    const fromRail = createSignOut(all);
    const fromDialog = createSignOut(all);
    const first = fromRail(() => order.push('leave'));
    expect(useSignOutState.getState().running).toBe(true);
    expect(await fromDialog(() => order.push('leave twice'))).toBe('already-running');
    await vi.waitFor(() => expect(all.signOut).toHaveBeenCalled());
    finish();
    expect(await first).toBe('signed-out');
    expect(all.signOut).toHaveBeenCalledTimes(1);
    expect(order.filter((step) => step.startsWith('leave'))).toEqual(['leave']);
  });
});
