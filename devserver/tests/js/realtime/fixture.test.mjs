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

// A bare WebSocket speaking Engine.IO by hand. Text frames are kept as strings, binary frames as
// Buffers, every one also in `events` (with the close) in arrival order. With answerPings it answers
// the server's pings, and next(n) resolves with the next n frames that are not pings.
function rawSocket({ answerPings = false } = {}) {
  const ws = new WebSocket(`ws://127.0.0.1:${fixture.port}/socket.io/?EIO=4&transport=websocket`);
  const frames = [];
  const events = [];
  const unread = [];
  let waiter = null;
  const wake = () => {
    if (waiter && unread.length >= waiter.n) {
      const { n, resolve } = waiter;
      waiter = null;
      resolve(unread.splice(0, n));
    }
  };
  ws.on('message', (data, isBinary) => {
    const frame = isBinary ? Buffer.from(data) : data.toString();
    frames.push(frame);
    events.push(frame);
    if (frame === '2') {
      if (answerPings) ws.send('3');
      return;
    }
    unread.push(frame);
    wake();
  });
  let isClosed = false;
  const closed = new Promise((resolve) => ws.on('close', (code) => {
    isClosed = true;
    events.push('close');
    resolve(code);
    if (waiter) waiter.reject(new Error(`closed (${code}) before ${waiter.n} frames came; got ${JSON.stringify(unread)}`));
  }));
  const open = new Promise((resolve) => ws.on('open', resolve));
  const next = (n = 1) => new Promise((resolve, reject) => {
    waiter = { n, resolve, reject };
    wake();
    if (waiter && isClosed) reject(new Error(`closed before ${n} frames came; got ${JSON.stringify(unread)}`));
  });
  return { ws, frames, events, closed, open, next };
}

// Opens the Engine.IO session and joins "/", past the "auth" event the fixture sends on connect.
async function joinedRawSocket() {
  const raw = rawSocket({ answerPings: true });
  await raw.open;
  assert.match((await raw.next())[0], /^0\{/);
  raw.ws.send('40');
  const [connected, auth] = await raw.next(2);
  assert.match(connected, /^40\{"sid":/);
  assert.equal(auth, '42["auth",{}]');
  return raw;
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

// The binary-attachment cases of the Socket.IO protocol's own test suite, and the same through
// socket.io-client, which sends Buffers as attachments.
describe('binary attachments', () => {
  const placeholders = '{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}';

  it('echoes a packet with binary attachments as binary frames', async () => {
    const raw = await joinedRawSocket();
    raw.ws.send(`452-["message",${placeholders}]`);
    raw.ws.send(Uint8Array.from([1, 2, 3]));
    raw.ws.send(Uint8Array.from([4, 5, 6]));
    const packets = await raw.next(3);
    assert.equal(packets[0], `452-["message-back",${placeholders}]`);
    assert.deepEqual(packets[1], Buffer.from([1, 2, 3]));
    assert.deepEqual(packets[2], Buffer.from([4, 5, 6]));
    raw.ws.close();
  });

  it('acknowledges a packet with binary attachments with a BINARY_ACK', async () => {
    const raw = await joinedRawSocket();
    raw.ws.send(`452-789["message-with-ack",${placeholders}]`);
    raw.ws.send(Uint8Array.from([1, 2, 3]));
    raw.ws.send(Uint8Array.from([4, 5, 6]));
    const packets = await raw.next(3);
    assert.equal(packets[0], `462-789[${placeholders}]`);
    assert.deepEqual(packets[1], Buffer.from([1, 2, 3]));
    assert.deepEqual(packets[2], Buffer.from([4, 5, 6]));
    raw.ws.close();
  });

  it('passes pings between the packet and its attachments', async () => {
    const raw = await joinedRawSocket();
    raw.ws.send('451-["message",{"_placeholder":true,"num":0}]');
    raw.ws.send('3');  // an Engine.IO packet, not a Socket.IO one: allowed in between
    raw.ws.send(Uint8Array.from([9]));
    const packets = await raw.next(2);
    assert.equal(packets[0], '451-["message-back",{"_placeholder":true,"num":0}]');
    assert.deepEqual(packets[1], Buffer.from([9]));
    raw.ws.close();
  });

  it('round-trips Buffers with socket.io-client, nested and beside plain values', async () => {
    const s = client('/custom');
    await once(s, 'connect');
    const bytes = Buffer.from([0, 255, 128, 10]);
    const back = once(s, 'message-back');
    s.emit('message', 'text', { file: bytes, list: [Buffer.alloc(0), 7] });
    const [text, nested] = await back;
    assert.equal(text, 'text');
    assert.deepEqual(Buffer.from(nested.file), bytes);
    assert.deepEqual(Buffer.from(nested.list[0]), Buffer.alloc(0));
    assert.equal(nested.list[1], 7);
    const acked = await s.timeout(2000).emitWithAck('message-with-ack', bytes);
    assert.deepEqual(Buffer.from(acked), bytes);
    s.close();
  });
});

describe('broadcasts', () => {
  it('reach every socket of the room whole and in order, text and binary alike', async () => {
    const sockets = [client('/custom'), client('/custom'), client('/custom')];
    await Promise.all(sockets.map((s) => once(s, 'connect')));
    const received = sockets.map(() => []);
    const all = Promise.all(sockets.map((s, i) => new Promise((resolve) => {
      s.on('broadcast-back', (...args) => {
        received[i].push(args);
        if (received[i].length === 3) resolve();
      });
    })));
    // Lengths on both sides of the WebSocket header's 7-bit and 16-bit limits; one with attachments.
    const bytes = Buffer.from(Array.from({ length: 300 }, (_, i) => i % 256));
    sockets[0].emit('broadcast', 'short', 1);
    sockets[1].emit('broadcast', 'with a file', { file: bytes, list: [Buffer.alloc(0), 7] });
    sockets[2].emit('broadcast', 'x'.repeat(70_000));
    await all;
    for (const got of received) {
      const byFirst = Object.fromEntries(got.map((args) => [args[0].slice(0, 11), args]));
      assert.deepEqual(byFirst.short, ['short', 1]);
      assert.equal(byFirst['with a file'][0], 'with a file');
      assert.deepEqual(Buffer.from(byFirst['with a file'][1].file), bytes);
      assert.deepEqual(Buffer.from(byFirst['with a file'][1].list[0]), Buffer.alloc(0));
      assert.equal(byFirst['with a file'][1].list[1], 7);
      assert.equal(byFirst.xxxxxxxxxxx[0], 'x'.repeat(70_000));
    }
    for (const s of sockets) s.close();
  });
});

describe('heartbeat and limits', () => {
  it('keeps a client that answers pings', async () => {
    const s = client();
    await once(s, 'connect');
    // Several ping intervals (300 ms) pass, each longer than a missed pong would be allowed.
    for (let i = 0; i < 4; i++) await once(s.io.engine, 'ping');
    assert.ok(s.connected);
    s.close();
  });

  it('closes a silent client after the ping timeout, not at the ping', async () => {
    const raw = rawSocket();
    await raw.open;
    raw.ws.send('40');  // joins, then never answers a ping
    const ping = new Promise((resolve) => raw.ws.on('message', (data) => data.toString() === '2' && resolve()));
    await ping;
    // Still served after the unanswered ping: the event sent now is echoed before the close.
    raw.ws.send('42["message","after the ping"]');
    await raw.closed;
    assert.match(raw.frames[0], /^0\{.*"pingInterval":300.*\}$/);
    const order = raw.events.filter((e) => e === '2' || e === 'close' || String(e).includes('after the ping'));
    assert.deepEqual(order, ['2', '42["message-back","after the ping"]', 'close']);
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
    ['a binary frame no packet announced', [Buffer.from([1, 2, 3])]],
    ['a placeholder naming no attachment', ['451-["x",{"_placeholder":true,"num":1}]', Buffer.from([1])]],
    ['a text packet while attachments are due', ['452-["x",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}]', Buffer.from([1]), '42["message","x"]']],
    ['more attachments than a packet may have', ['4565-["x"]']],
    ['a binary event without its count', ['45-["x"]']],
  ];
  for (const [name, frames] of bad) {
    it(`closes only the connection that sends ${name}`, async () => {
      const healthy = client();
      await once(healthy, 'connect');
      // It answers pings, so only the bad frame can close it.
      const raw = await joinedRawSocket();
      for (const frame of [frames].flat()) raw.ws.send(frame);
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

describe('writing to a client that falls behind', () => {
  // A fixture of its own whose pings stay away: this client stops reading for a while.
  let slow;
  before(async () => {
    slow = await spawnListening(executable('socketio-fixture'), ['--port', '0', '--ping-interval', '60000', '--ping-timeout', '60000']);
  });
  after(async () => {
    if (slow) await stopChild(slow.child);
  });

  it('keeps every frame whole and in order, and answers a WebSocket ping between them', async () => {
    const ws = new WebSocket(`ws://127.0.0.1:${slow.port}/socket.io/?EIO=4&transport=websocket`);
    const texts = [];
    let wanted = Infinity;
    let done;
    const all = new Promise((resolve) => { done = resolve; });
    ws.on('message', (data, isBinary) => {
      const f = isBinary ? '' : data.toString();
      if (f[0] === '0') return ws.send('40');
      if (!f.startsWith('42["message-back"')) return;
      texts.push(JSON.parse(f.slice(2))[1]);
      if (texts.length === wanted) done();
    });
    await once(ws, 'open');
    await new Promise((resolve) => ws.on('message', (d) => d.toString().startsWith('40') && resolve()));
    // Payloads with 7-bit, 16-bit and 64-bit WebSocket lengths; about 24 MB in all, more than the
    // socket buffers hold while the client reads nothing, so the server's writes stall half-way.
    const sizes = [10, 999_960, 300, 999_960, 70_000, 999_960];
    const sent = [];
    for (let i = 0; i < 48; i++) sent.push(`${i}:${String.fromCharCode(97 + (i % 26)).repeat(sizes[i % sizes.length])}`);
    ws.pause();
    const pong = once(ws, 'pong');
    // The first half goes out whole before the ping: the server reaches the ping, and owes its
    // pong, only while its writes to this client are stalled. (Sent in one go, Node would write
    // all of it at once, and the server, busy with the pong, could not read all of it.)
    await new Promise((resolve) => {
      for (const text of sent.slice(0, 24)) ws.send(`42["message",${JSON.stringify(text)}]`);
      ws.send('42["message","half"]', resolve);
    });
    ws.ping('mid-stream');
    for (const text of sent.slice(24)) ws.send(`42["message",${JSON.stringify(text)}]`);
    sent.splice(24, 0, 'half');
    wanted = sent.length;
    ws.resume();
    await all;
    assert.equal(texts.length, sent.length);
    for (const [i, text] of texts.entries()) assert.ok(text === sent[i], `frame ${i} differs: ${text.slice(0, 40)}… (${text.length} chars, expected ${sent[i].length})`);
    assert.equal((await pong)[0].toString(), 'mid-stream');
    ws.close();
  });
});
