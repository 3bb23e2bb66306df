import { describe, expect, it } from 'vitest';
import type { Socket } from 'socket.io-client';
import type { RealtimeState } from './connection';
import { realtimeStateChanged } from './useRealtime';
import { reconnectDelay } from './reconnectDelay';

describe('reconnection delay', () => {
  it.each([
    [0, 0, 1000],
    [0, 0.15, 1075],
    [0, 0.25, 875],
    [1, 0.99, 2990],
    [2, 0.1, 4200],
    [3, 0.05, 5000],
    [4, 0.5, 5000],
    [10, 0.0, 5000],
    [3, 0.0, 5000],
  ])('attempt %i with r=%f waits %i ms', (attempt, random, delay) => {
    expect(reconnectDelay(attempt, random)).toBe(delay);
  });

  it('never waits more than 5 s however many retries', () => {
    for (let attempt = 0; attempt < 50; attempt += 1) {
      for (const random of [0, 0.13, 0.5, 0.999]) expect(reconnectDelay(attempt, random)).toBeLessThanOrEqual(5000);
    }
  });
});

describe('state observer', () => {
  const socket = (id: string | undefined) => ({ id }) as unknown as Socket;
  const base: RealtimeState = { socket: socket('a'), isConnected: true, isLoading: false, isError: false, error: null };
  it.each([
    ['nothing changed', {}, false],
    ['the same connection id on another object', { socket: socket('a') }, false],
    ['an error text alone', { error: 'x' }, false],
    ['connected flag', { isConnected: false }, true],
    ['loading flag', { isLoading: true }, true],
    ['error flag', { isError: true }, true],
    ['a new connection id', { socket: socket('b') }, true],
  ])('%s → publish %s', (_name, change, publish) => {
    expect(realtimeStateChanged(base, { ...base, ...change })).toBe(publish);
  });
});
