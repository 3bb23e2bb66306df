import { beforeEach, describe, expect, it } from 'vitest';
import { fakeConnections, type FakeConnection } from '../test/fakeConnection';
import { connectionState, connectRealtime, currentSocket, disconnectRealtime } from './connection';

let made: FakeConnection[] = [];

describe('RealtimeConnection', () => {
  beforeEach(() => {
    made = fakeConnections();
  });

  it('opens one connection with the handshake and reconnection settings', () => {
    const state = connectRealtime('ws1');
    expect(state).toMatchObject({ isConnected: false, isLoading: true, isError: false });
    expect(made).toHaveLength(1);
    expect(made[0].options).toMatchObject({
      path: '/socket.io',
      transports: ['websocket'],
      auth: { 'x-workspace-id': 'ws1' },
      reconnection: true,
      reconnectionAttempts: Infinity,
      reconnectionDelay: 1000,
      reconnectionDelayMax: 5000,
      randomizationFactor: 0.5,
      timeout: 5000,
    });
    expect(connectionState()).toBe('connecting');
  });

  it('shares the connection of the same workspace, compared as text', () => {
    connectRealtime('7');
    const again = connectRealtime(7);
    expect(made).toHaveLength(1);
    expect(again.socket).toBe(made[0]);
  });

  it('reconnects the same object after an explicit disconnect', () => {
    connectRealtime('ws1');
    disconnectRealtime();
    expect(connectionState()).toBe('disconnected');
    connectRealtime('ws1');
    expect(made).toHaveLength(1);
    expect(made[0].connects).toBe(1);
    expect(connectionState()).toBe('connecting');
  });

  it('closes the previous workspace connection before the new handshake', () => {
    connectRealtime('ws1');
    connectRealtime('ws2');
    expect(made).toHaveLength(2);
    expect(made[0].disconnects).toBe(1);
    expect(made[1].options.auth).toEqual({ 'x-workspace-id': 'ws2' });
    expect(currentSocket()).toBe(made[1]);
  });

  it('refuses to connect without a workspace', () => {
    expect(connectRealtime('')).toEqual({
      socket: null,
      isConnected: false,
      isLoading: false,
      isError: true,
      error: 'Workspace ID is required to establish socket connection',
    });
    expect(made).toHaveLength(0);
  });

  it.each([
    ['connect', 'socket', 'connected'],
    ['disconnect', 'socket', 'disconnected'],
    ['reconnect_attempt', 'manager', 'connecting'],
    ['reconnect', 'manager', 'connected'],
  ])('"%s" on the %s sets the state to %s', (event, source, state) => {
    connectRealtime('ws1');
    if (source === 'socket') made[0].deliver(event);
    else made[0].io.emit(event);
    expect(connectionState()).toBe(state);
  });
});
