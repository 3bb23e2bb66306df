// A participant who goes silent (no signalling message within the ping timeout) is taken out of
// the room, as if they had left; one who keeps pinging stays. The timeout is shortened by its
// setting instead of waiting the default fifteen seconds.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startService } from './lib/service.mjs';
import { connectSignal } from './lib/signal.mjs';
import { startWebhookReceiver } from './lib/webhooks.mjs';
import { readConfig } from '../src/config.mjs';

let svc;
let hooks;
before(async () => {
  hooks = await startWebhookReceiver({ apiKey: 'devkey', apiSecret: 'kelvora-dev-media-secret-change-me' });
  svc = await startService({ webhookUrl: hooks.url, pingInterval: 1, pingTimeout: 2 });
});
after(async () => { await svc.close(); await hooks.close(); });

test('a silent participant is removed after the ping timeout; one who pings stays', { timeout: 20000 }, async () => {
  const amalToken = await svc.token('amal', 'quiet-room');
  const amalJoining = Date.now();
  const amal = await connectSignal(svc.url, amalToken);
  // The client is told the interval and timeout it is held to.
  assert.equal(amal.join.pingInterval, 1);
  assert.equal(amal.join.pingTimeout, 2);
  const pinging = setInterval(() => amal.send({ case: 'ping', value: BigInt(Date.now()) }), 500);
  try {
    const baselToken = await svc.token('basel', 'quiet-room');
    // Taken before he connects, so never later than the moment the service starts his clock.
    const baselJoining = Date.now();
    const basel = await connectSignal(svc.url, baselToken);
    // Basel sends nothing: the service closes his socket and tells the others he is gone.
    await basel.closed;
    const silentFor = Date.now() - baselJoining;
    const gone = await amal.next((m) => m.case === 'update' && m.value.participants.some((p) => p.identity === 'basel' && p.state === 3));
    assert.ok(gone);
    const left = await hooks.next((e) => e.event === 'participant_left' && e.participant?.identity === 'basel');
    assert.equal(left.room.name, 'quiet-room');
    // Not before the timeout: he had two seconds to say something.
    assert.ok(silentFor >= 1990, `removed after ${silentFor} ms`);

    // Amal, who pinged all along, is still in the room well past her own timeout (the time
    // passing is what is tested here).
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, amalJoining + 3000 - Date.now())));
    assert.equal(amal.ws.readyState, 1);
    assert.deepEqual([...svc.service.rooms.get('quiet-room').participants.values()].map((p) => p.identity), ['amal']);
    assert.ok(amal.messages.some((m) => m.case === 'pong'));
  } finally {
    clearInterval(pinging);
  }
  amal.ws.close();
  await hooks.next((e) => e.event === 'room_finished' && e.room?.name === 'quiet-room');
});

const settingCases = [
  { name: 'the defaults', argv: [], env: {}, interval: 5, timeout: 15 },
  { name: 'flags', argv: ['--ping-interval', '2', '--ping-timeout=6'], env: {}, interval: 2, timeout: 6 },
  { name: 'the environment', argv: [], env: { MEDIA_PING_INTERVAL: '3', MEDIA_PING_TIMEOUT: '10' }, interval: 3, timeout: 10 },
  { name: 'a flag over the environment', argv: ['--ping-timeout', '30'], env: { MEDIA_PING_TIMEOUT: '10' }, interval: 5, timeout: 30 },
  { name: 'a timeout no longer than the interval', argv: ['--ping-interval', '5', '--ping-timeout', '5'], env: {}, error: /longer than the ping interval/ },
  { name: 'zero', argv: ['--ping-timeout', '0'], env: {}, error: /bad ping timeout/ },
  { name: 'a fraction', argv: ['--ping-interval', '0.5'], env: {}, error: /bad ping interval/ },
  { name: 'not a number', argv: [], env: { MEDIA_PING_TIMEOUT: '15s' }, error: /bad ping timeout/ },
];

for (const c of settingCases) {
  test(`ping settings: ${c.name}`, () => {
    if (c.error) return assert.throws(() => readConfig(c.argv, c.env), c.error);
    const config = readConfig(c.argv, c.env);
    assert.equal(config.pingInterval, c.interval);
    assert.equal(config.pingTimeout, c.timeout);
  });
}
