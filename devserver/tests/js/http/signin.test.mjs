// Sign-in, device codes, recovery and sign-out through the real routes.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { ApiSession, DEMO_PASSWORD, latestMail, signIn } from '../lib/session.mjs';

let server;
before(async () => { server = await startDevserver(); });
after(() => server?.stop());

const fresh = () => new ApiSession(server.base);
const signinAs = (s, email, password = DEMO_PASSWORD) =>
  s.post('/v2/authentication/signin', { email, password, turnstile_token: 'x' });

describe('device verification', () => {
  it('asks an unknown device for the e-mailed code, then trusts it', async () => {
    const s = fresh();
    const first = await signinAs(s, 'noura@demo.test');
    assert.equal(first.status, 200);
    assert.deepEqual(
      { d: first.json.data.isDeviceVerified, e: first.json.data.isEmailAddressVerified },
      { d: false, e: true });
    assert.match(first.json.data.verificationToken, /^[0-9a-f]{64}$/);
    assert.equal(s.cookie, '', 'no sign-in before the code');
    const mail = await latestMail(server.base, 'noura@demo.test');
    assert.match(mail.code, /^\d{6}$/);
    assert.equal(mail.verificationToken, first.json.data.verificationToken);

    const ok = await s.post('/v2/authentication/verify-verification-token', { verificationToken: mail.verificationToken, code: mail.code });
    assert.equal(ok.status, 200);
    assert.match(ok.headers.get('set-cookie'), /^kelvora_sid=[0-9a-f]{64}; Path=\/; HttpOnly; Max-Age=\d+$/);
    assert.equal((await s.get('/v2/authentication/workspaces-list')).status, 200);

    const reuse = await fresh().post('/v2/authentication/verify-verification-token', { verificationToken: mail.verificationToken, code: mail.code });
    assert.equal(reuse.json.fields[0].code, 'ERA_0009', 'a code works once');

    const again = new ApiSession(server.base, { fingerprint: s.fingerprint });
    const second = await signinAs(again, 'noura@demo.test');
    assert.equal(second.json.data.isDeviceVerified, true);
    assert.ok(again.cookie, 'a known device is signed in at once');
  });

  it('refuses wrong codes and locks the code after five tries', async () => {
    const s = fresh();
    const { json } = await signinAs(s, 'reem@demo.test');
    const { code } = await latestMail(server.base, 'reem@demo.test');
    const wrong = code === '000000' ? '111111' : '000000';
    for (let i = 0; i < 5; i++) {
      const r = await s.post('/v2/authentication/verify-verification-token', { verificationToken: json.data.verificationToken, code: wrong });
      assert.equal(r.status, 400);
      assert.equal(r.json.fields[0].code, 'ERA_0007');
    }
    const locked = await s.post('/v2/authentication/verify-verification-token', { verificationToken: json.data.verificationToken, code });
    assert.equal(locked.status, 429);
    assert.equal(locked.json.fields[0].code, 'ERR_0005');
  });

  it('resend gives a new token and retires the old code', async () => {
    const s = fresh();
    const { json } = await signinAs(s, 'faisal@demo.test');
    const old = await latestMail(server.base, 'faisal@demo.test');
    const resent = await s.post('/v2/authentication/resend-verification-code', { verificationToken: json.data.verificationToken });
    assert.equal(resent.status, 200);
    assert.notEqual(resent.json.data.verificationToken, json.data.verificationToken);
    const mail = await latestMail(server.base, 'faisal@demo.test');
    assert.equal(mail.verificationToken, resent.json.data.verificationToken);
    const stale = await s.post('/v2/authentication/verify-verification-token', { verificationToken: old.verificationToken, code: old.code });
    assert.equal(stale.status, 400);
    assert.equal(stale.json.fields[0].code, 'ERA_0006');
    const ok = await s.post('/v2/authentication/verify-verification-token', { verificationToken: mail.verificationToken, code: mail.code });
    assert.equal(ok.status, 200);
  });
});

describe('password guessing', () => {
  it('pauses password sign-in of an account after ten wrong passwords', async () => {
    for (let i = 0; i < 10; i++) assert.equal((await signinAs(fresh(), 'layla@demo.test', `Wrong#${i}pass`)).status, 401);
    const blocked = await signinAs(fresh(), 'layla@demo.test');
    assert.equal(blocked.status, 429);
    assert.equal(blocked.json.fields[0].code, 'ERR_0005');
    assert.equal((await signinAs(fresh(), 'james@demo.test')).status, 200, 'other accounts are unaffected');
  });
});

describe('password recovery', () => {
  it('resets with the first token after the code of a resent one, and ends old sessions', async () => {
    const before = await signIn(server.base, 'abdullah@demo.test');
    const s = fresh();
    const start = await s.post('/v2/authentication/forget-password', { email: 'abdullah@demo.test' });
    const firstToken = start.json.data.verificationToken;
    const resent = await s.post('/v2/authentication/resend-verification-code', { verificationToken: firstToken });
    const mail = await latestMail(server.base, 'abdullah@demo.test');
    assert.equal(mail.verificationToken, resent.json.data.verificationToken);
    const verified = await s.post('/v2/authentication/verify-verification-otp', { verificationToken: mail.verificationToken, code: mail.code });
    assert.equal(verified.status, 200);

    const weak = await s.patch('/v2/authentication/reset-password', { newPassword: 'short', verificationToken: firstToken });
    assert.equal(weak.status, 422);
    assert.equal(weak.json.fields[0].message, 'Password must be at least 8 characters long');

    const reset = await s.patch('/v2/authentication/reset-password', { newPassword: 'Fresh#Pass2027', verificationToken: firstToken });
    assert.equal(reset.status, 200);
    const replay = await s.patch('/v2/authentication/reset-password', { newPassword: 'Other#Pass2027', verificationToken: firstToken });
    assert.equal(replay.json.fields[0].code, 'ERA_0009');

    assert.equal((await before.get('/v2/authentication/workspaces-list')).status, 440);
    assert.equal((await signinAs(fresh(), 'abdullah@demo.test')).status, 401);
    assert.equal((await signinAs(fresh(), 'abdullah@demo.test', 'Fresh#Pass2027')).status, 200);
  });

  it('answers unknown addresses like known ones', async () => {
    const r = await fresh().post('/v2/authentication/forget-password', { email: 'nobody@demo.test' });
    assert.equal(r.status, 200);
    assert.match(r.json.data.verificationToken, /^[0-9a-f]{64}$/);
  });
});

describe('sign-out', () => {
  it('ends the session so the next call answers 440', async () => {
    const s = await signIn(server.base, 'mohammed@demo.test');
    const out = await s.get('/v2/authentication/signout');
    assert.equal(out.status, 200);
    assert.match(out.headers.get('set-cookie'), /Max-Age=0/);
    const stale = new ApiSession(server.base);
    stale.cookie = (await signIn(server.base, 'mohammed@demo.test')).cookie;
    await stale.get('/v2/authentication/signout');
    const after = await stale.get('/v2/profile/my-info', { 'x-workspace-id': '1' });
    assert.equal(after.status, 440);
    assert.equal(after.json.fields[0].code, 'ERA_0015');
  });
});

describe('Google stand-in', () => {
  it('issues a single-use code that signs in with the device check', async () => {
    const script = await fetch(`${server.base}/google-standin/client.js`);
    assert.match(await script.text(), /initCodeClient/);
    const issued = await fresh().post('/google-standin/code', { email: 'emily@demo.test' });
    const s = fresh();
    const r = await s.post('/v2/authentication/google', { code: issued.json.data.code });
    assert.equal(r.status, 200);
    assert.equal(r.json.data.emailAddress, 'emily@demo.test');
    assert.equal(r.json.data.isDeviceVerified, false);
    assert.ok(r.json.data.verificationToken);
    const reuse = await fresh().post('/v2/authentication/google', { code: issued.json.data.code });
    assert.equal(reuse.status, 401);
  });

  it('opens the account picker only for trusted page origins', async () => {
    const ok = await fetch(`${server.base}/google-standin/authorize?origin=${encodeURIComponent('http://kelvora.localhost:34115')}`);
    assert.equal(ok.status, 200);
    assert.match(await ok.text(), /owner@demo\.test/);
    const evil = await fetch(`${server.base}/google-standin/authorize?origin=${encodeURIComponent('http://evil.example')}`);
    assert.equal(evil.status, 403);
  });
});
