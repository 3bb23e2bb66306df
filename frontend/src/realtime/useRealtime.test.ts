import { describe, expect, it } from 'vitest';
import type { Socket } from 'socket.io-client';
import type { RealtimeState } from './connection';
import { realtimeStateChanged } from './useRealtime';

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
