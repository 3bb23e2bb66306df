// The one realtime connection of the page. Only this folder touches socket.io-client.
import type { ManagerOptions, Socket, SocketOptions } from 'socket.io-client';
import { config } from '../foundation/config';
import { RECONNECT } from './reconnectDelay';

export type ConnectionState = 'disconnected' | 'connecting' | 'connected';

export interface RealtimeState {
  socket: Socket | null;
  isConnected: boolean;
  isLoading: boolean;
  isError: boolean;
  error: string | null;
}

export const EMPTY_REALTIME_STATE: RealtimeState = { socket: null, isConnected: false, isLoading: false, isError: false, error: null };

interface Slot {
  socket: Socket | null;
  workspaceId: string | null;
  state: ConnectionState;
  lastError: null;
}

const slot: Slot = { socket: null, workspaceId: null, state: 'disconnected', lastError: null };

export type SocketFactory = (url: string, options: Partial<ManagerOptions & SocketOptions>) => Socket;
let factory: SocketFactory | undefined;
let loading: Promise<void> | undefined;

/** The Socket.IO client is loaded only once a workspace needs it. */
export function loadRealtimeLibrary(): Promise<void> {
  loading ??= import('socket.io-client').then((module) => {
    factory ??= (url, options) => module.io(url, options);
  });
  return loading;
}

/** Tests swap in a factory that points elsewhere. */
export function setSocketFactory(next: SocketFactory): void {
  factory = next;
}

export function connectionState(): ConnectionState {
  return slot.state;
}

export function currentSocket(): Socket | null {
  return slot.socket;
}

const socketWatchers = new Set<() => void>();

/** Tells the watcher whenever the connection object itself is replaced or dropped. */
export function subscribeSocket(watcher: () => void): () => void {
  socketWatchers.add(watcher);
  return () => {
    socketWatchers.delete(watcher);
  };
}

function setSlotSocket(socket: Socket | null): void {
  if (slot.socket === socket) return;
  slot.socket = socket;
  socketWatchers.forEach((watcher) => watcher());
}

function attachLifecycle(socket: Socket): void {
  socket.on('connect', () => {
    slot.state = 'connected';
  });
  socket.on('disconnect', (reason) => {
    slot.state = 'disconnected';
    console.info('Realtime disconnected:', reason);
  });
  socket.on('connect_error', (error: Error & { data?: unknown }) => {
    console.warn('Realtime connection error:', error.message, error.data);
  });
  socket.io.on('reconnect', () => {
    slot.state = 'connected';
  });
  socket.io.on('reconnect_attempt', () => {
    slot.state = 'connecting';
  });
  socket.io.on('reconnect_error', (error) => console.warn('Realtime reconnect error:', error));
  socket.io.on('reconnect_failed', () => console.warn('Realtime reconnect failed'));
}

export function connectRealtime(workspaceId: string | number | null | undefined): RealtimeState {
  const id = workspaceId === null || workspaceId === undefined ? '' : String(workspaceId);
  if (slot.socket && slot.workspaceId === id && id !== '') {
    if (!slot.socket.connected) {
      slot.state = 'connecting';
      slot.socket.connect();
    }
    return { socket: slot.socket, isConnected: slot.socket.connected, isLoading: slot.state === 'connecting', isError: false, error: null };
  }
  if (id === '') {
    return { socket: null, isConnected: false, isLoading: false, isError: true, error: 'Workspace ID is required to establish socket connection' };
  }
  if (!factory) {
    void loadRealtimeLibrary();
    return { socket: null, isConnected: false, isLoading: true, isError: false, error: null };
  }
  disconnectRealtime();
  slot.state = 'connecting';
  const socket = factory(config.SOCKET_URL, {
    path: '/socket.io',
    transports: ['websocket'],
    withCredentials: true,
    auth: { 'x-workspace-id': id },
    reconnection: true,
    reconnectionAttempts: Infinity,
    reconnectionDelay: RECONNECT.initialMs,
    reconnectionDelayMax: RECONNECT.maxMs,
    randomizationFactor: RECONNECT.randomization,
    timeout: 5000,
  });
  slot.workspaceId = id;
  attachLifecycle(socket);
  setSlotSocket(socket);
  return { socket, isConnected: false, isLoading: true, isError: false, error: null };
}

/** Asks the current connection object to connect now; a failed attempt changes nothing. */
export function retryConnection(): void {
  try {
    slot.socket?.connect();
  } catch {
    // the connection stays down and its banner stays
  }
}

/** Stops the connection (and its reconnection) until someone asks for it again. */
export function disconnectRealtime(): void {
  if (slot.socket) {
    slot.socket.disconnect();
  }
  slot.state = 'disconnected';
}

/** Closes and forgets the connection (workspace cleared). */
export function resetRealtime(): void {
  if (slot.socket) {
    slot.socket.removeAllListeners();
    slot.socket.io.removeAllListeners();
    slot.socket.disconnect();
  }
  slot.workspaceId = null;
  slot.state = 'disconnected';
  setSlotSocket(null);
}
