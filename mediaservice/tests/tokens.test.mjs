import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { SignJWT } from 'jose';
import { startService } from './lib/service.mjs';
import { connectSignal } from './lib/signal.mjs';
import { verifyJoinToken } from '../src/tokens.mjs';

let svc;
before(async () => { svc = await startService(); });
after(async () => { await svc.close(); });

const now = () => Math.floor(Date.now() / 1000);
const sign = (claims, { secret = svc.config.apiSecret, alg = 'HS256' } = {}) =>
  new SignJWT(claims).setProtectedHeader({ alg }).sign(new TextEncoder().encode(secret));
const grant = (room = 'tokens') => ({ room, roomJoin: true, canPublish: true, canSubscribe: true });

const cases = [
  { name: 'a good token', ok: true, claims: () => ({ iss: svc.config.apiKey, sub: 'amal', exp: now() + 60, video: grant() }) },
  { name: 'signed with another secret', claims: () => ({ iss: svc.config.apiKey, sub: 'amal', exp: now() + 60, video: grant() }), secret: 'not-the-secret-of-this-service' },
  { name: 'issued by another key', claims: () => ({ iss: 'otherkey', sub: 'amal', exp: now() + 60, video: grant() }) },
  { name: 'expired', claims: () => ({ iss: svc.config.apiKey, sub: 'amal', exp: now() - 5, video: grant() }) },
  { name: 'not valid yet', claims: () => ({ iss: svc.config.apiKey, sub: 'amal', nbf: now() + 600, exp: now() + 900, video: grant() }) },
  { name: 'without roomJoin', claims: () => ({ iss: svc.config.apiKey, sub: 'amal', exp: now() + 60, video: { room: 'tokens', roomJoin: false } }) },
  { name: 'without a room', claims: () => ({ iss: svc.config.apiKey, sub: 'amal', exp: now() + 60, video: { roomJoin: true } }) },
  { name: 'without an identity', claims: () => ({ iss: svc.config.apiKey, exp: now() + 60, video: grant() }) },
  { name: 'for another room than the one asked', claims: () => ({ iss: svc.config.apiKey, sub: 'amal', exp: now() + 60, video: grant('other') }), room: 'tokens' },
  { name: 'a token with a tampered payload', tamper: true, claims: () => ({ iss: svc.config.apiKey, sub: 'amal', exp: now() + 60, video: grant() }) },
];

for (const c of cases) {
  test(`join token: ${c.name} is ${c.ok ? 'accepted' : 'refused'}`, async () => {
    let token = await sign(c.claims(), { secret: c.secret });
    if (c.tamper) {
      const [h, p, s] = token.split('.');
      const payload = JSON.parse(Buffer.from(p, 'base64url'));
      payload.video.room = 'someone-elses-room';
      token = [h, Buffer.from(JSON.stringify(payload)).toString('base64url'), s].join('.');
    }
    const roomParam = c.room ? `&room=${c.room}` : '';
    const validate = await fetch(`${svc.http}/rtc/validate?access_token=${encodeURIComponent(token)}${roomParam}`);
    assert.equal(validate.status, c.ok ? 200 : 401, await validate.text());
    if (c.ok) {
      const client = await connectSignal(svc.url, token, roomParam);
      assert.equal(client.join.participant.identity, 'amal');
      assert.equal(client.join.room.name, 'tokens');
      client.ws.close();
      await client.closed;
    } else {
      await assert.rejects(connectSignal(svc.url, token, roomParam), (err) => err.status === 401);
      await assert.rejects(verifyJoinToken(token, svc.config, c.room));
    }
  });
}

test('join token: the grant reaches the participant (name, metadata, publish rights)', async () => {
  const token = await sign({
    iss: svc.config.apiKey, sub: 'basel', name: 'باسل', metadata: '{"member":7}', exp: now() + 60,
    video: { room: 'grants', roomJoin: true, canPublish: false, canSubscribe: true },
  });
  const client = await connectSignal(svc.url, token);
  const me = client.join.participant;
  assert.deepEqual([me.name, me.metadata, me.permission.canPublish, me.permission.canSubscribe], ['باسل', '{"member":7}', false, true]);
  client.ws.close();
  await client.closed;
});
