// The one stand-in for the realtime connection: listeners on itself and on its manager (`io`),
// server events handed to them with `deliver`, and what the client emits recorded in `emitted`.
import { EventEmitter } from 'node:events';
import type { Socket } from 'socket.io-client';
import { resetRealtime, setSocketFactory } from '../realtime/connection';
import type { Handler } from '../realtime/listenerSets';

export class FakeConnection {
  connected: boolean;
  connects = 0;
  disconnects = 0;
  readonly id = `s${Math.random()}`;
  readonly io = new EventEmitter();
  /** The client's emits in order: event name and payload. */
  readonly emitted: [string, unknown][] = [];
  private readonly listeners = new EventEmitter();

  constructor(readonly url = '', readonly options: Record<string, unknown> = {}, connected = false) {
    this.connected = connected;
  }

  on(event: string, handler: Handler) {
    this.listeners.on(event, handler);
    return this;
  }
  off(event: string, handler: Handler) {
    this.listeners.off(event, handler);
    return this;
  }
  removeAllListeners() {
    this.listeners.removeAllListeners();
    return this;
  }
  listenerCount(event: string) {
    return this.listeners.listenerCount(event);
  }
  /** The events something listens to. */
  events() {
    return this.listeners.eventNames().map(String);
  }
  connect() {
    this.connects += 1;
    return this;
  }
  disconnect() {
    this.disconnects += 1;
    this.connected = false;
    this.deliver('disconnect', 'io client disconnect');
    return this;
  }
  emit(event: string, payload?: unknown) {
    this.emitted.push([event, payload]);
    return this;
  }
  /** An event from the server. */
  deliver(event: string, ...args: unknown[]) {
    this.listeners.emit(event, ...args);
  }
}

/**
 * Forgets the page's connection and makes every new one a fake; the answer lists them in the
 * order they were made.
 */
export function fakeConnections(options: { connected?: boolean } = {}): FakeConnection[] {
  const made: FakeConnection[] = [];
  resetRealtime();
  setSocketFactory((url, socketOptions) => {
    const connection = new FakeConnection(url, socketOptions as Record<string, unknown>, options.connected ?? false);
    made.push(connection);
    return connection as unknown as Socket;
  });
  return made;
}
