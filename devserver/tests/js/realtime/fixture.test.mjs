// Protocol conformance of the realtime library, with the real socket.io-client
// as the peer, against the socketio-fixture executable.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { io } from 'socket.io-client';
import WebSocket from 'ws';
import { executable, spawnListening, stopChild } from '../lib/devserver.mjs';

let fixture;
let base;
const opened = [];

before(async () => {
  fixture = await spawnListening(executable('socketio-fixture'), ['--port', '0', '--ping-interval', '300', '--ping-timeout', '1000']);
  base = `http://127.0.0.1:${fixture.port}`;
});
after(async () => {
  for (const s of opened) s.close();
  if (fixture) await stopChild(fixture.child);
});

function client(nsp = '/', opts = {}) {
  const s = io(base + nsp, { transports: ['websocket'], reconnection: false, ...opts });
  opened.push(s);
  return s;
}
const once = (emitter, event) => new Promise((resolve) => emitter.once(event, (...args) => resolve(args)));

function rawSocket() {
  const ws = new WebSocket(`ws://127.0.0.1:${fixture.port}/socket.io/?EIO=4&transport=websocket`);
  const frames = [];
  ws.on('message', (data) => frames.push(data.toString()));
  const closed = new Promise((resolve) => ws.on('close', (code) => resolve(code)));
  const open = new Promise((resolve) => ws.on('open', resolve));
  return { ws, frames, closed, open };
}

describe('namespaces and handshake', () => {
  it('hands the handshake auth back on "/" and "/custom"', async () => {
    for (const nsp of ['/', '/custom']) {
      const s = client(nsp, { auth: { token: 'abc', n: 1 } });
      const [auth] = await once(s, 'auth');
      assert.deepEqual(auth, { token: 'abc', n: 1 });
      assert.ok(s.connected);
      s.close();
    }
  });

  it('refuses an unknown namespace with CONNECT_ERROR', async () => {
    const s = client('/nope');
    const [err] = await once(s, 'connect_error');
    assert.equal(err.message, 'Invalid namespace');
  });

  it('answers long-polling with a clear 400', async () => {
    const res = await fetch(`${base}/socket.io/?EIO=4&transport=polling`);
    assert.equal(res.status, 400);
    assert.match((await res.json()).message, /websocket/i);
  });
});

describe('events and acknowledgements', () => {
  const payloads = [
    ['text', ['hello']],
    ['several arguments', [1, 'two', { three: [3] }]],
    ['unicode', ['مرحبا 👋']],
    ['nested object', [{ a: { b: { c: null } }, list: [true, false] }]],
  ];
  for (const [name, args] of payloads) {
    it(`echoes an event (${name})`, async () => {
      const s = client();
      await once(s, 'connect');
      const back = once(s, 'message-back');
      s.emit('message', ...args);
      assert.deepEqual(await back, args);
      const acked = await s.timeout(2000).emitWithAck('message-with-ack', ...args);
      assert.deepEqual(acked, args[0]);
      s.close();
    });
  }

  it('delivers emits buffered while disconnected in order after the reconnect', async () => {
    const s = client('/', { reconnection: true, reconnectionDelay: 50, reconnectionDelayMax: 100 });
    await once(s, 'connect');
    const got = [];
    s.on('message-back', (n) => got.push(n));
    const dropped = once(s, 'disconnect');
    s.io.engine.close();  // drop the transport; the manager reconnects
    await dropped;
    for (let i = 0; i < 5; i++) s.emit('message', i);
    await once(s, 'connect');
    while (got.length < 5) await once(s, 'message-back');
    assert.deepEqual(got, [0, 1, 2, 3, 4]);
    s.close();
  });
});

describe('heartbeat and limits', () => {
  it('keeps a client that answers pings', async () => {
    const s = client();
    await once(s, 'connect');
    await new Promise((r) => setTimeout(r, 2000));
    assert.ok(s.connected);
    s.close();
  });

  it('closes a silent client after the ping timeout', async () => {
    const raw = rawSocket();
    await raw.open;
    raw.ws.send('40');  // joins, then never answers a ping
    const started = Date.now();
    await raw.closed;
    const waited = Date.now() - started;
    assert.match(raw.frames[0], /^0\{.*"pingInterval":300.*\}$/);
    assert.ok(raw.frames.includes('2'), 'a ping was sent');
    assert.ok(waited >= 1200, `closed after ${waited} ms`);
  });

  it('closes a connection that never joins a namespace', async () => {
    const raw = rawSocket();
    await raw.open;
    await raw.closed;
    assert.ok(!raw.frames.some((f) => f.startsWith('40')));
  });

  const bad = [
    ['an unknown Engine.IO type', '9'],
    ['a broken Socket.IO packet', '42["unterminated'],
    ['an event without a name', '42[]'],
    ['a binary event', '451-["x",{"_placeholder":true,"num":0}]'],
  ];
  for (const [name, frame] of bad) {
    it(`closes only the connection that sends ${name}`, async () => {
      const healthy = client();
      await once(healthy, 'connect');
      const raw = rawSocket();
      await raw.open;
      raw.ws.send('40');
      raw.ws.send(frame);
      await raw.closed;
      const back = once(healthy, 'message-back');
      healthy.emit('message', 'still here');
      assert.deepEqual(await back, ['still here']);
      healthy.close();
    });
  }

  it('closes a connection whose message is over the maximum payload', async () => {
    const raw = rawSocket();
    await raw.open;
    raw.ws.send('40');
    raw.ws.send(`42["message","${'x'.repeat(1_100_000)}"]`);
    const code = await raw.closed;
    assert.notEqual(code, 1000);
  });
});
