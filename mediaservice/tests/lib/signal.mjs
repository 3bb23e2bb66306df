// A bare signalling client: joins over the WebSocket without media, for the room-state tests.
import WebSocket from 'ws';
import { SignalRequest, SignalResponse, LeaveRequest } from '@livekit/protocol';

export function connectSignal(url, token, params = '') {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(`${url}/rtc?access_token=${encodeURIComponent(token)}${params}`);
    const messages = [];
    const waiters = [];
    ws.on('unexpected-response', (req, res) => {
      let body = '';
      res.on('data', (c) => { body += c; });
      res.on('end', () => reject(Object.assign(new Error(`refused ${res.statusCode}: ${body}`), { status: res.statusCode, body })));
    });
    ws.on('error', reject);
    ws.on('message', (data) => {
      const msg = SignalResponse.fromBinary(new Uint8Array(data)).message;
      messages.push(msg);
      for (const w of [...waiters]) if (w.test(msg)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(msg); }
    });
    const client = {
      ws, messages,
      // The first message (already received or still to come) that passes the test.
      next(test, timeoutMs = 5000) {
        const found = messages.find(test);
        if (found) return Promise.resolve(found);
        return new Promise((res, rej) => {
          const timer = setTimeout(() => rej(new Error('no such signal message arrived')), timeoutMs);
          waiters.push({ test, resolve: (m) => { clearTimeout(timer); res(m); } });
        });
      },
      send(message) { ws.send(new SignalRequest({ message }).toBinary()); },
      leave() { client.send({ case: 'leave', value: new LeaveRequest({}) }); },
      closed: new Promise((res) => ws.on('close', res)),
    };
    ws.on('open', async () => {
      try {
        const join = await client.next((m) => m.case === 'join');
        client.join = join.value;
        resolve(client);
      } catch (err) { reject(err); }
    });
  });
}
