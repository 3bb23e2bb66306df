// The devserver's realtime side with socket.io-client as the peer: membership
// at the handshake, presence, acknowledged emits, and a restart of the server.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { io } from 'socket.io-client';
import { startDevserver } from '../lib/devserver.mjs';
import { signIn } from '../lib/session.mjs';

let server;
let owner;
let member;
const opened = [];

before(async () => {
  server = await startDevserver();
  owner = await signIn(server.base, 'owner@demo.test', { workspaceType: 'legal' });
  member = await signIn(server.base, 'member@demo.test', { workspaceType: 'legal' });
});
after(async () => {
  for (const s of opened) s.close();
  await server?.stop();
});

function connect(session, workspaceId = session?.workspaceId, opts = {}) {
  const s = io(server.base, {
    transports: ['websocket'],
    reconnection: false,
    auth: workspaceId === null ? {} : { 'x-workspace-id': workspaceId },
    extraHeaders: session?.cookie ? { cookie: session.cookie } : {},
    ...opts,
  });
  opened.push(s);
  return s;
}
const once = (emitter, event) => new Promise((resolve) => emitter.once(event, (...args) => resolve(args)));
const devEmit = (body) => fetch(`${server.base}/__dev/emit`, {
  method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body),
}).then((r) => r.json());

describe('handshake membership', () => {
  const refusals = [
    ['no sign-in cookie', () => connect(null, 1), 'Unauthorized'],
    ['no workspace in the auth', () => connect(owner, null), 'Workspace ID not provided'],
    ['a workspace of others', () => connect(member, 2), 'User is not a workspace member'],
    ['an unknown workspace', () => connect(owner, 987), 'User is not a workspace member'],
  ];
  for (const [name, open, message] of refusals) {
    it(`refuses ${name} with CONNECT_ERROR`, async () => {
      const [err] = await once(open(), 'connect_error');
      assert.equal(err.message, message);
    });
  }

  it('accepts a member of the workspace, also as text id', async () => {
    const s = connect(owner, String(owner.workspaceId));
    await once(s, 'connect');
    assert.ok(s.connected);
    s.close();
  });
});

describe('emits and acknowledgements', () => {
  it('sends module mutations with an acknowledgement and collects {"ok": true}', async () => {
    const s = connect(member);
    await once(s, 'connect');
    const seen = [];
    s.on('case-mutation', (payload, ack) => { seen.push(payload); ack({ ok: true }); });
    const answer = await devEmit({ workspaceId: member.workspaceId, event: 'case-mutation', payload: { action: 'update', recordId: [1, 2] } });
    assert.deepEqual(seen, [{ action: 'update', recordId: [1, 2] }]);
    assert.ok(answer.data.acks.some((a) => JSON.stringify(a) === JSON.stringify([{ ok: true }])));
    s.close();
  });

  it('reaches one member only when memberId is given', async () => {
    const a = connect(member);
    const b = connect(owner);
    await Promise.all([once(a, 'connect'), once(b, 'connect')]);
    const me = await member.get('/v2/profile/my-info');
    const got = { a: 0, b: 0 };
    a.on('chat:created', () => got.a++);
    b.on('chat:created', () => got.b++);
    // A socket of the member from an earlier test may still be closing: wait until only `a` is counted.
    const probe = () => devEmit({ workspaceId: member.workspaceId, memberId: me.json.data.member_id, event: 'probe', payload: {} });
    while ((await probe()).data.sockets !== 1);  // each probe is a round trip to the server
    const reachedA = once(a, 'chat:created');
    const answer = await devEmit({ workspaceId: member.workspaceId, memberId: me.json.data.member_id, event: 'chat:created', payload: {} });
    assert.equal(answer.data.sockets, 1);
    await reachedA;
    // A marker to the whole workspace, sent after: whatever the first emit sent b arrives before it.
    const marked = once(b, 'marker');
    await devEmit({ workspaceId: member.workspaceId, event: 'marker', payload: {} });
    await marked;
    assert.deepEqual(got, { a: 1, b: 0 });
    a.close();
    b.close();
  });

  it('tells the workspace about a new leave request and expects {"ok": true}', async () => {
    const watcher = connect(owner);
    await once(watcher, 'connect');
    const got = new Promise((resolve) => watcher.once('leave-request-mutation', (payload, ack) => { ack({ ok: true }); resolve(payload); }));
    const reem = await signIn(server.base, 'reem@demo.test', { workspaceType: 'legal' });
    const created = await reem.post('/v2/leave-requests', { reason: 'عطلة' });
    const payload = await got;
    assert.equal(payload.action, 'create');
    assert.equal(String(payload.recordId), String(created.json.data.id));
    assert.equal(payload.data.status, 'pending');
    watcher.close();
  });

  it('answers a client acknowledgement even for events it does not handle', async () => {
    const s = connect(member);
    await once(s, 'connect');
    const reply = await s.timeout(2000).emitWithAck('no:such:event', { x: 1 });
    assert.equal(reply.ok, false);
    s.close();
  });
});

describe('presence', () => {
  it('announces the first connection and the last disconnection of a member', async () => {
    // A member no other test here connects, so no late event of theirs can reach the watcher.
    const abdullah = await signIn(server.base, 'abdullah@demo.test', { workspaceType: 'legal' });
    const me = (await abdullah.get('/v2/profile/my-info')).json.data;
    const watcher = connect(owner);
    await once(watcher, 'connect');
    const events = [];
    let waiting = null;
    const seen = (kind) => (p) => {
      if (p.memberId !== String(me.member_id)) return;
      events.push([kind, p]);
      if (waiting?.kind === kind) waiting.resolve();
    };
    const next = (kind) => new Promise((resolve) => { waiting = { kind, resolve }; });
    watcher.on('chat:member:online', seen('online'));
    watcher.on('chat:member:offline', seen('offline'));

    const cameOnline = next('online');
    const first = connect(abdullah);
    await cameOnline;
    const second = connect(abdullah);
    await once(second, 'connect');
    first.close();
    // Once the server counts one socket of the member, closing the first one has been handled;
    // then a marker to the watcher comes after anything that handling sent it.
    const sockets = async () =>
      (await devEmit({ workspaceId: abdullah.workspaceId, memberId: me.member_id, event: 'probe', payload: {} })).data.sockets;
    while ((await sockets()) !== 1);  // each probe is a round trip to the server
    const marked = once(watcher, 'marker');
    await devEmit({ workspaceId: abdullah.workspaceId, event: 'marker', payload: {} });
    await marked;
    assert.equal(events.length, 1, 'a second tab and closing one of two change nothing');
    const wentOffline = next('offline');
    second.close();
    await wentOffline;
    assert.deepEqual(events, [
      ['online', { userId: String(me.user_id), memberId: String(me.member_id), name: me.display_name }],
      ['offline', { userId: String(me.user_id), memberId: String(me.member_id) }],
    ]);
    watcher.close();
  });

  it('closes the sockets of a session that signs out', async () => {
    const session = await signIn(server.base, 'noura@demo.test', { workspaceType: 'legal' });
    const s = connect(session);
    await once(s, 'connect');
    const gone = once(s, 'disconnect');
    await session.get('/v2/authentication/signout');
    const [reason] = await gone;
    assert.equal(reason, 'io server disconnect');
  });
});

describe('ended sessions', () => {
  it('closes the sockets of other sessions when the password changes', async () => {
    const laptop = await signIn(server.base, 'faisal@demo.test', { workspaceType: 'legal' });
    const phone = await signIn(server.base, 'faisal@demo.test', { workspaceType: 'legal' });
    const onLaptop = connect(laptop);
    const onPhone = connect(phone);
    await Promise.all([once(onLaptop, 'connect'), once(onPhone, 'connect')]);
    const gone = once(onLaptop, 'disconnect');
    const changed = await phone.patch('/v2/profile/update-password/', { oldPassword: 'Demo#2026pass', newPassword: 'Moved#On2027' });
    assert.equal(changed.status, 200);
    assert.equal((await gone)[0], 'io server disconnect');
    assert.ok(onPhone.connected, 'the session that changed it stays');
    onPhone.close();
  });
});

describe('server restart', () => {
  it('reconnects by itself and delivers emits buffered meanwhile, in order', async () => {
    const s = connect(member, member.workspaceId, { reconnection: true, reconnectionDelay: 100, reconnectionDelayMax: 300 });
    await once(s, 'connect');
    const port = server.port;
    const dataDir = server.dataDir;
    const down = once(s, 'disconnect');
    await server.stop({ keepData: true });
    await down;
    const acked = [];
    let allAcked;
    const done = new Promise((resolve) => { allAcked = resolve; });
    for (let i = 0; i < 5; i++) s.emit('probe', i, () => { acked.push(i); if (acked.length === 5) allAcked(); });
    const up = once(s, 'connect');
    server = await startDevserver({ port, dataDir, seed: false, ownsData: true });
    await up;
    await done;
    assert.deepEqual(acked, [0, 1, 2, 3, 4]);
    s.close();
  });
});
