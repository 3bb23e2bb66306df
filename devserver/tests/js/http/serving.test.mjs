// Client serving, CORS, dev hooks on and off, and the error-report ingest.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import http from 'node:http';
import { startDevserver } from '../lib/devserver.mjs';
import { signIn } from '../lib/session.mjs';

let server;
let bare;
let clientDir;

before(async () => {
  clientDir = mkdtempSync(path.join(tmpdir(), 'kelvora-client-'));
  mkdirSync(path.join(clientDir, 'assets'));
  writeFileSync(path.join(clientDir, 'index.html'), '<!doctype html><html><head><title>Kelvora</title></head><body></body></html>');
  writeFileSync(path.join(clientDir, 'assets', 'app-1234.js'), 'console.log(1)');
  server = await startDevserver({ extraArgs: ['--client-dir', clientDir, '--allowed-origin', 'http://app.test:9000'] });
  bare = await startDevserver({ devHooks: false });
});
after(async () => {
  await server?.stop();
  await bare?.stop();
  rmSync(clientDir, { recursive: true, force: true });
});

describe('client files', () => {
  const cases = [
    ['/', 200, 'text/html', /Kelvora/],
    ['/w/aladala-law/chat', 200, 'text/html', /Kelvora/],
    ['/auth/login?x=1', 200, 'text/html', /Kelvora/],
    ['/assets/app-1234.js', 200, 'text/javascript', /console/],
    ['/assets/missing.js', 404, 'application/json', /ERB_0007/],
  ];
  // The served document tells the client to use the origin that served it, whatever the port.
  for (const target of ['/', '/index.html', '/w/aladala-law/chat']) {
    it(`GET ${target} carries the page-origin marker once, inside the head`, async () => {
      const text = await (await fetch(server.base + target)).text();
      const marker = '<meta name="kelvora-service" content="page-origin">';
      assert.equal(text.split(marker).length - 1, 1);
      assert.ok(text.indexOf(marker) < text.indexOf('</head>'));
    });
  }
  it('a script file is served as it is', async () => {
    assert.doesNotMatch(await (await fetch(server.base + '/assets/app-1234.js')).text(), /kelvora-service/);
  });

  for (const [target, status, type, body] of cases) {
    it(`GET ${target} -> ${status}`, async () => {
      const res = await fetch(server.base + target);
      assert.equal(res.status, status);
      assert.match(res.headers.get('content-type'), new RegExp(type));
      assert.match(await res.text(), body);
    });
  }

  // Sent raw: fetch would normalise the dots away before they reach the server.
  for (const target of ['/%2e%2e/%2e%2e/etc/passwd', '/assets/..%2f..%2f..%2fetc%2fpasswd', '/../../etc/hostname.txt']) {
    it(`keeps ${target} inside the client folder`, async () => {
      const { status, body } = await new Promise((resolve, reject) => {
        http.get({ host: '127.0.0.1', port: server.port, path: target }, (res) => {
          let text = '';
          res.on('data', (c) => { text += c; });
          res.on('end', () => resolve({ status: res.statusCode, body: text }));
        }).on('error', reject);
      });
      assert.equal(status, 404);
      assert.doesNotMatch(body, /root:/);
    });
  }

  it('caches hashed assets for good and the document never', async () => {
    assert.match((await fetch(`${server.base}/assets/app-1234.js`)).headers.get('cache-control'), /immutable/);
    assert.equal((await fetch(`${server.base}/`)).headers.get('cache-control'), 'no-cache');
  });
});

describe('CORS', () => {
  const preflight = (origin) => fetch(`${server.base}/v2/profile/my-info`, {
    method: 'OPTIONS',
    headers: { origin, 'access-control-request-method': 'GET', 'access-control-request-headers': 'x-workspace-id,fingerprint' },
  });

  for (const origin of ['http://kelvora.localhost:34115', 'http://app.test:9000']) {
    it(`answers the preflight of ${origin} with credentials`, async () => {
      const res = await preflight(origin);
      assert.equal(res.status, 204);
      assert.equal(res.headers.get('access-control-allow-origin'), origin);
      assert.equal(res.headers.get('access-control-allow-credentials'), 'true');
      assert.match(res.headers.get('access-control-allow-headers'), /x-workspace-id/);
    });
  }

  it('refuses the preflight of an unknown origin', async () => {
    const res = await preflight('http://evil.example');
    assert.equal(res.status, 403);
    assert.equal(res.headers.get('access-control-allow-origin'), null);
  });

  it('lets a trusted origin sign in with the cookie', async () => {
    const s = await signIn(server.base, 'owner@demo.test');
    const res = await s.get('/v2/profile/my-info', { origin: 'http://kelvora.localhost:34115' });
    assert.equal(res.status, 200);
    assert.equal(res.headers.get('access-control-allow-origin'), 'http://kelvora.localhost:34115');
  });
});

describe('dev hooks', () => {
  for (const [method, target] of [['GET', '/__dev/outbox'], ['POST', '/__dev/emit'], ['GET', '/__dev/error-reports'], ['POST', '/__dev/reset']]) {
    it(`${method} ${target} is 404 without --dev-hooks`, async () => {
      const res = await fetch(bare.base + target, { method, headers: { 'content-type': 'application/json' }, body: method === 'POST' ? '{}' : undefined });
      assert.equal(res.status, 404);
    });
  }

  it('reset brings back the demo', async () => {
    const s = await signIn(server.base, 'james@demo.test');
    await s.post('/v2/leave-requests', { reason: 'temporary' });
    const reset = await fetch(`${server.base}/__dev/reset`, { method: 'POST' });
    assert.equal(reset.status, 200);
    assert.equal((await s.get('/v2/profile')).status, 440, 'sessions are gone');
    const again = await signIn(server.base, 'james@demo.test');
    const list = await again.get('/v2/leave-requests');
    assert.deepEqual(list.json.data.map((l) => l.reason), ['Family wedding']);
  });
});

describe('error-report ingest', () => {
  it('stores each item of an envelope', async () => {
    const event = { event_id: 'a'.repeat(32), message: 'boom', tags: { api_status: '500' } };
    const body = [
      JSON.stringify({ event_id: event.event_id, sent_at: new Date().toISOString() }),
      JSON.stringify({ type: 'event' }),
      JSON.stringify(event),
      JSON.stringify({ type: 'session', length: 13 }),
      '{"status":"x"}'.slice(0, 13),
    ].join('\n');
    const res = await fetch(`${server.base}/api/1/envelope/?sentry_key=dev`, {
      method: 'POST', headers: { 'content-type': 'text/plain;charset=UTF-8', origin: 'http://kelvora.localhost:34115' }, body,
    });
    assert.equal(res.status, 200);
    assert.deepEqual(await res.json(), { id: event.event_id });
    const stored = await (await fetch(`${server.base}/__dev/error-reports`)).json();
    const kinds = stored.data.map((r) => r.kind);
    assert.ok(kinds.includes('event') && kinds.includes('session'));
    assert.equal(stored.data.find((r) => r.kind === 'event').payload.message, 'boom');
  });

  const malformed = [
    ['a header that is not JSON', 'not json\n{}'],
    ['an event id that is a number', '{"event_id":5}\n{"type":"event"}\n{}'],
    ['an item type that is a number', '{"event_id":"abc"}\n{"type":7}\n{}'],
    ['an item type that is an object', '{}\n{"type":{"name":"event"}}\n{}'],
  ];
  for (const [name, body] of malformed) {
    it(`refuses ${name} with a 400 envelope`, async () => {
      const res = await fetch(`${server.base}/api/1/envelope/`, { method: 'POST', headers: { 'content-type': 'text/plain' }, body });
      assert.equal(res.status, 400);
      assert.equal((await res.json()).fields[0].code, 'ERV_0001');
    });
  }
});
