// A stand-in for the media service's server API (Twirp over JSON), checking each call's
// token the way the service does, and signing webhooks the way it does.
import { createHash, createHmac } from 'node:crypto';
import { mkdirSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const MEDIA_KEY = 'devkey';
export const MEDIA_SECRET = 'suite-media-secret';

const b64url = (buf) => Buffer.from(buf).toString('base64url');

export function signJwt(claims, secret = MEDIA_SECRET, header = { alg: 'HS256', typ: 'JWT' }) {
  const body = `${b64url(JSON.stringify(header))}.${b64url(JSON.stringify(claims))}`;
  return `${body}.${createHmac('sha256', secret).update(body).digest('base64url')}`;
}

/** The claims of a token when its HS256 signature holds; throws otherwise. */
export function verifyJwt(token, secret = MEDIA_SECRET) {
  const [h, c, s] = token.split('.');
  const expected = createHmac('sha256', secret).update(`${h}.${c}`).digest('base64url');
  if (s !== expected) throw new Error('bad signature');
  const header = JSON.parse(Buffer.from(h, 'base64url'));
  if (header.alg !== 'HS256') throw new Error(`alg ${header.alg}`);
  return JSON.parse(Buffer.from(c, 'base64url'));
}

export const bodyHash = (body) => createHash('sha256').update(body).digest('base64');

/** Posts a webhook signed as the service signs it (or as told by `sign`). */
export async function postWebhook(base, event, { secret = MEDIA_SECRET, key = MEDIA_KEY, hash, exp } = {}) {
  const body = JSON.stringify({ id: `EV_${Math.random()}`, createdAt: String(Math.floor(Date.now() / 1000)), ...event });
  const now = Math.floor(Date.now() / 1000);
  const token = signJwt({ iss: key, nbf: now - 1, exp: exp ?? now + 300, sha256: hash ?? bodyHash(body) }, secret);
  const res = await fetch(`${base}/__media/webhook`, { method: 'POST', headers: { 'content-type': 'application/webhook+json', authorization: token }, body });
  return res.status;
}

/** The Twirp stand-in: records every call; an egress writes a small file where it was told. */
export async function startMediaStub() {
  const calls = [];
  let egress = 0;
  const server = http.createServer((req, res) => {
    let raw = '';
    req.on('data', (c) => (raw += c));
    req.on('end', () => {
      const answer = (status, body) => {
        res.writeHead(status, { 'content-type': 'application/json' });
        res.end(JSON.stringify(body));
      };
      let claims;
      try {
        claims = verifyJwt((req.headers.authorization ?? '').replace(/^Bearer /, ''));
        if (claims.iss !== MEDIA_KEY || claims.exp < Date.now() / 1000) throw new Error('claims');
      } catch {
        return answer(401, { code: 'unauthenticated', msg: 'bad token' });
      }
      const body = raw ? JSON.parse(raw) : {};
      calls.push({ path: req.url, body, claims });
      if (req.url === '/twirp/livekit.Egress/StartRoomCompositeEgress') {
        const file = body.file_outputs?.[0]?.filepath;
        mkdirSync(path.dirname(file), { recursive: true });
        writeFileSync(file, Buffer.from('OggS fake recording bytes'));
        egress += 1;
        return answer(200, { egressId: `EG_${egress}`, roomName: body.room_name, status: 'EGRESS_ACTIVE' });
      }
      if (req.url === '/twirp/livekit.Egress/StopEgress') return answer(200, { egressId: body.egress_id, status: 'EGRESS_COMPLETE' });
      return answer(200, {});
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { calls, url: `ws://127.0.0.1:${server.address().port}`, close: () => new Promise((r) => server.close(r)) };
}
