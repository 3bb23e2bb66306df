// Helpers for the conversation suites: sockets of signed-in members and
// waiting for one event that matches.
import { io } from 'socket.io-client';

export function connectAs(base, session, opened) {
  const s = io(base, {
    transports: ['websocket'],
    reconnection: false,
    auth: { 'x-workspace-id': session.workspaceId },
    extraHeaders: { cookie: session.cookie },
  });
  opened.push(s);
  return new Promise((resolve, reject) => {
    s.once('connect', () => resolve(s));
    s.once('connect_error', reject);
  });
}

// Resolves with the first payload of `event` that passes `match`, or rejects after `ms`.
export function nextEvent(socket, event, match = () => true, ms = 3000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => { socket.off(event, on); reject(new Error(`no ${event} within ${ms} ms`)); }, ms);
    function on(payload) {
      if (!match(payload)) return;
      clearTimeout(timer);
      socket.off(event, on);
      resolve(payload);
    }
    socket.on(event, on);
  });
}

// Records every payload of `event` from now until stop(). For an absence check, stop once a
// marker has come: an event the server sends the same socket after the action under test, so
// anything that action sent the socket arrived before it.
export function record(socket, event) {
  const seen = [];
  const on = (p) => seen.push(p);
  socket.on(event, on);
  return { seen, stop: () => { socket.off(event, on); return seen; } };
}

// Collects every payload of `event` for `ms` milliseconds.
export function collect(socket, event, ms = 400) {
  const seen = [];
  const on = (p) => seen.push(p);
  socket.on(event, on);
  return new Promise((resolve) => setTimeout(() => { socket.off(event, on); resolve(seen); }, ms));
}

export const emitAck = (socket, event, payload) => socket.timeout(3000).emitWithAck(event, payload);

export async function chatByName(session, query, name) {
  const r = await session.get(`/v2/chats?${query}`);
  return r.json.data.find((c) => c.name === name);
}
