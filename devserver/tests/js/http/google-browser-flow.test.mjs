// The Google stand-in's authorization page as a native app uses it: the system browser opens it
// with a loopback redirect and a PKCE challenge, the chosen account comes back to the redirect
// with the state, and the code is redeemed once, only with its redirect and verifier.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { createHash, randomBytes } from 'node:crypto';
import { startDevserver } from '../lib/devserver.mjs';
import { ApiSession } from '../lib/session.mjs';

let server;
before(async () => { server = await startDevserver(); });
after(() => server?.stop());

const REDIRECT = 'http://127.0.0.1:53682/oauth2/callback';
const verifierPair = () => {
  const verifier = randomBytes(32).toString('base64url');
  return { verifier, challenge: createHash('sha256').update(verifier).digest('base64url') };
};

function authorizeUrl(over = {}) {
  const params = new URLSearchParams({
    response_type: 'code', client_id: 'dev-client', redirect_uri: REDIRECT, scope: 'openid profile email', state: 'st-1',
    code_challenge: verifierPair().challenge, code_challenge_method: 'S256', ...over,
  });
  for (const [key, value] of Object.entries(over)) if (value === undefined) params.delete(key);
  return `${server.base}/google-standin/authorize?${params}`;
}

/** What the chooser's form for `email` posts, as a browser would send it. */
async function choose(page, email, extra = {}) {
  const html = await page.text();
  const form = html.split('<form').find((f) => f.includes(`data-email="${email}"`) || (extra.deny && f.includes('data-deny')));
  assert.ok(form, `no form for ${email}`);
  const fields = new URLSearchParams();
  for (const [, name, value] of form.matchAll(/<input type="hidden" name="([^"]+)" value="([^"]*)">/g)) fields.append(name, value.replaceAll('&amp;', '&').replaceAll('&quot;', '"'));
  return fetch(`${server.base}/google-standin/approve`, {
    method: 'POST', redirect: 'manual', headers: { 'content-type': 'application/x-www-form-urlencoded' }, body: fields.toString(),
  });
}

async function codeFor(email, { challenge, state = 'st-1', redirect = REDIRECT } = {}) {
  const page = await fetch(authorizeUrl({ code_challenge: challenge, code_challenge_method: challenge ? 'S256' : undefined, state, redirect_uri: redirect }));
  assert.equal(page.status, 200);
  const answer = await choose(page, email);
  assert.equal(answer.status, 302);
  const location = new URL(answer.headers.get('location'));
  assert.equal(`${location.origin}${location.pathname}`, redirect);
  assert.equal(location.searchParams.get('state'), state);
  return location.searchParams.get('code');
}

describe('Google stand-in, browser flow of a native app', () => {
  it('signs in with the code, its redirect and the verifier; the code works once', async () => {
    const { verifier, challenge } = verifierPair();
    const code = await codeFor('emily@demo.test', { challenge, state: 'st&2=x/y+z' });
    const s = new ApiSession(server.base);
    const r = await s.post('/v2/authentication/google', { code, code_verifier: verifier, redirect_uri: REDIRECT });
    assert.equal(r.status, 200, r.text);
    assert.equal(r.json.data.emailAddress, 'emily@demo.test');
    const again = await new ApiSession(server.base).post('/v2/authentication/google', { code, code_verifier: verifier, redirect_uri: REDIRECT });
    assert.equal(again.status, 401);
  });

  for (const [name, body, status, field] of [
    ['a wrong verifier', (v) => ({ code_verifier: `${v.slice(0, -1)}x`, redirect_uri: REDIRECT }), 400, 'code_verifier'],
    ['no verifier', () => ({ redirect_uri: REDIRECT }), 400, 'code_verifier'],
    ['another redirect', (v) => ({ code_verifier: v, redirect_uri: 'http://127.0.0.1:53683/oauth2/callback' }), 400, 'redirect_uri'],
    ['no redirect', (v) => ({ code_verifier: v }), 400, 'redirect_uri'],
  ]) {
    it(`refuses ${name} and burns the code`, async () => {
      const { verifier, challenge } = verifierPair();
      const code = await codeFor('emily@demo.test', { challenge });
      const r = await new ApiSession(server.base).post('/v2/authentication/google', { code, ...body(verifier) });
      assert.equal(r.status, status, r.text);
      assert.equal(r.json.fields[0].field ?? r.json.fields[0].name, field);
      assert.equal(r.json.fields[0].code ?? r.json.code, 'ERA_0004');
      const retry = await new ApiSession(server.base).post('/v2/authentication/google', { code, code_verifier: verifier, redirect_uri: REDIRECT });
      assert.equal(retry.status, 401, 'a refused code is not good for a second try');
    });
  }

  it('a code without a challenge needs no verifier, and refuses one', async () => {
    const code = await codeFor('emily@demo.test');
    const r = await new ApiSession(server.base).post('/v2/authentication/google', { code, redirect_uri: REDIRECT });
    assert.equal(r.status, 200, r.text);
    const other = await codeFor('emily@demo.test');
    const refused = await new ApiSession(server.base).post('/v2/authentication/google', { code: other, code_verifier: verifierPair().verifier, redirect_uri: REDIRECT });
    assert.equal(refused.status, 400);
  });

  it('Cancel sends the refusal with the state and no code', async () => {
    const answer = await choose(await fetch(authorizeUrl()), '', { deny: true });
    assert.equal(answer.status, 302);
    const location = new URL(answer.headers.get('location'));
    assert.deepEqual([location.searchParams.get('error'), location.searchParams.get('state'), location.searchParams.get('code')], ['access_denied', 'st-1', null]);
  });

  for (const [name, over, field] of [
    ['an outside redirect', { redirect_uri: 'https://evil.example/cb' }, 'redirect_uri'],
    ['localhost by name', { redirect_uri: 'http://localhost:53682/cb' }, 'redirect_uri'],
    ['a redirect without a port', { redirect_uri: 'http://127.0.0.1/cb' }, 'redirect_uri'],
    ['a redirect with a query', { redirect_uri: 'http://127.0.0.1:53682/cb?x=1' }, 'redirect_uri'],
    ['a look-alike host', { redirect_uri: 'http://127.0.0.1.evil.example:53682/cb' }, 'redirect_uri'],
    ['no state', { state: undefined }, 'state'],
    ['the plain method', { code_challenge_method: 'plain' }, 'code_challenge_method'],
    ['a short challenge', { code_challenge: 'abc' }, 'code_challenge'],
    ['another response type', { response_type: 'token' }, 'response_type'],
    ['no client id', { client_id: undefined }, 'client_id'],
  ]) {
    it(`the authorization page refuses ${name}`, async () => {
      const r = await fetch(authorizeUrl(over));
      assert.equal(r.status, 400);
      const json = await r.json();
      assert.equal(json.status, false);
      assert.equal(json.fields[0].field ?? json.fields[0].name, field);
    });
  }

  it('approve re-checks the redirect a form carries', async () => {
    const r = await fetch(`${server.base}/google-standin/approve`, {
      method: 'POST', redirect: 'manual', headers: { 'content-type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({ email: 'emily@demo.test', redirect_uri: 'https://evil.example/cb', state: 'x' }).toString(),
    });
    assert.equal(r.status, 400);
  });
});
