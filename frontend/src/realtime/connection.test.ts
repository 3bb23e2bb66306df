import { EventEmitter } from 'node:events';
import { beforeEach, describe, expect, it } from 'vitest';
import type { Socket } from 'socket.io-client';
import { connectionState, connectRealtime, currentSocket, disconnectRealtime, resetRealtime, setSocketFactory } from './connection';

// A connection double with the parts of a Socket.IO socket the slot uses.
class FakeSocket extends EventEmitter {
  connected = false;
  connects = 0;
  disconnects = 0;
  io = new EventEmitter();
  constructor(readonly url: string, readonly options: Record<string, unknown>) {
    super();
  }
  connect() {
    this.connects += 1;
    return this;
  }
  disconnect() {
    this.disconnects += 1;
    this.connected = false;
    this.emit('disconnect', 'io client disconnect');
    return this;
  }
}

const made: FakeSocket[] = [];

describe('RealtimeConnection', () => {
  beforeEach(() => {
    resetRealtime();
    made.length = 0;
    setSocketFactory((url, options) => {
      const socket = new FakeSocket(url, options as Record<string, unknown>);
      made.push(socket);
      return socket as unknown as Socket;
    });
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
    const target = source === 'socket' ? made[0] : made[0].io;
    target.emit(event);
    expect(connectionState()).toBe(state);
  });
});
