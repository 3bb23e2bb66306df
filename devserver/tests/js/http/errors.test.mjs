// Bad input of every kind answers a 4xx envelope with a code, never a 5xx.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { ApiSession, signIn } from '../lib/session.mjs';

let server;
let owner;
let member;

before(async () => {
  server = await startDevserver();
  owner = await signIn(server.base, 'owner@demo.test');
  member = await signIn(server.base, 'member@demo.test');
});
after(() => server?.stop());

const json = { 'content-type': 'application/json' };
const signinBody = (over) => JSON.stringify({ email: 'owner@demo.test', password: 'Demo#2026pass', turnstile_token: 'x', ...over });

// who: anon | owner | member | forged; ws: header value for x-workspace-id (undefined = none)
const cases = [
  { name: 'unknown route', method: 'GET', path: '/v2/nothing-here', status: 404, code: 'ERB_0007' },
  { name: 'wrong method', method: 'DELETE', path: '/v2/authentication/signin', status: 405, code: 'ERB_0002' },
  { name: 'malformed JSON', method: 'POST', path: '/v2/authentication/signin', body: '{"email":', status: 400, code: 'ERV_0001' },
  { name: 'JSON array body', method: 'POST', path: '/v2/authentication/signin', body: '[1,2]', status: 400, code: 'ERV_0001' },
  { name: 'invalid UTF-8', method: 'POST', path: '/v2/authentication/signin', body: Buffer.concat([Buffer.from('{"email":"'), Buffer.from([0xff, 0xfe]), Buffer.from('@a.bc","password":"Demo#2026pass"}')]), status: 400, code: 'ERV_0001' },
  { name: 'empty body', method: 'POST', path: '/v2/authentication/signin', body: '', status: 400, code: 'ERV_0001' },
  { name: 'non-JSON content type', method: 'POST', path: '/v2/authentication/signin', body: 'email=a', headers: { 'content-type': 'application/x-www-form-urlencoded' }, status: 415, code: 'ERV_0001' },
  { name: 'missing password', method: 'POST', path: '/v2/authentication/signin', body: '{"email":"owner@demo.test"}', status: 422, code: 'ERV_0002', field: 'password' },
  { name: 'e-mail of the wrong type', method: 'POST', path: '/v2/authentication/signin', body: signinBody({ email: 42 }), status: 422, code: 'ERV_0001', field: 'email' },
  { name: 'malformed e-mail', method: 'POST', path: '/v2/authentication/signin', body: signinBody({ email: 'not-an-email' }), status: 422, code: 'ERA_0002' },
  { name: 'password without a special character', method: 'POST', path: '/v2/authentication/signin', body: signinBody({ password: 'Demo2026pass' }), status: 422, code: 'ERA_0021', message: 'Password must contain at least one special character' },
  { name: 'wrong password', method: 'POST', path: '/v2/authentication/signin', body: signinBody({ password: 'Wrong#2026pass' }), status: 401, code: 'ERA_0003' },
  { name: 'SQL metacharacters in the e-mail', method: 'POST', path: '/v2/authentication/signin', body: signinBody({ email: "x'--@a.b" }), status: 401, code: 'ERA_0003' },
  { name: 'body over the limit', method: 'POST', path: '/v2/authentication/signin', body: JSON.stringify({ email: 'a@b.c', password: 'x'.repeat(2 * 1024 * 1024) }), status: 413, code: 'ERF_0015' },
  { name: 'no sign-in', method: 'GET', path: '/v2/authentication/workspaces-list', status: 440, code: 'ERA_0015' },
  { name: 'forged cookie', who: 'forged', method: 'GET', path: '/v2/authentication/workspaces-list', status: 440, code: 'ERA_0015' },
  { name: 'my-info without a workspace', who: 'owner', method: 'GET', path: '/v2/profile/my-info', status: 422, code: 'ERA_0022' },
  { name: 'my-info with an unknown workspace', who: 'owner', ws: '999', method: 'GET', path: '/v2/profile/my-info', status: 422, code: 'ERA_0024' },
  { name: 'my-info with a workspace of others', who: 'member', ws: '2', method: 'GET', path: '/v2/profile/my-info', status: 422, code: 'ERA_0030' },
  { name: 'my-info with SQL in the workspace id', who: 'owner', ws: '1 OR 1=1', method: 'GET', path: '/v2/profile/my-info', status: 422, code: 'ERA_0024' },
  { name: 'leave requests of another workspace', who: 'member', ws: '2', method: 'GET', path: '/v2/leave-requests', status: 403, code: 'ERA_0030' },
  { name: 'invite without the permission', who: 'member', ws: '1', method: 'POST', path: '/v2/team/invite', body: '{"emails":["x@y.zz"]}', status: 403, code: 'ERZ_0001' },
  { name: 'write from an unknown origin', who: 'owner', ws: '1', method: 'POST', path: '/v2/leave-requests', body: '{}', headers: { origin: 'http://evil.example' }, status: 403, code: 'ERZ_0001' },
  { name: 'leave return with a text id', who: 'member', ws: '1', method: 'PATCH', path: "/v2/leave-requests/1'/return", body: '{}', status: 404, code: 'ERLR_0001' },
  { name: 'dev hook path typo', method: 'GET', path: '/__dev/nope', status: 404, code: 'ERB_0007' },
];

describe('bad input answers a 4xx envelope', () => {
  for (const c of cases) {
    it(c.name, async () => {
      const session = c.who === 'owner' ? owner : c.who === 'member' ? member : new ApiSession(server.base);
      if (c.who === 'forged') session.cookie = `kelvora_sid=${'a'.repeat(64)}`;
      const headers = { ...(c.body !== undefined ? json : {}), ...(c.headers ?? {}) };
      headers['x-workspace-id'] = c.ws;
      if (c.ws === undefined) delete headers['x-workspace-id'];
      const saved = session.workspaceId;
      session.workspaceId = undefined;
      const res = await session.request(c.method, c.path, c.body, headers);
      session.workspaceId = saved;
      assert.equal(res.status, c.status, res.text);
      assert.equal(res.json.status, false);
      assert.equal(res.json.data, null);
      assert.equal(res.json.fields[0].code, c.code);
      if (c.field) assert.equal(res.json.fields[0].field, c.field);
      if (c.message) assert.equal(res.json.fields[0].message, c.message);
    });
  }

  it('keeps serving after all of the above', async () => {
    const res = await fetch(`${server.base}/healthz`);
    assert.equal(res.status, 200);
  });
});
