// The session record, workspace lists, invitations, profile and leave requests.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { ApiSession, latestMail, signIn } from '../lib/session.mjs';

let server;
before(async () => { server = await startDevserver(); });
after(() => server?.stop());

describe('session record', () => {
  it('answers every field the client reads', async () => {
    const s = await signIn(server.base, 'member@demo.test', { workspaceType: 'legal' });
    const { status, json } = await s.get('/v2/profile/my-info');
    assert.equal(status, 200);
    const d = json.data;
    for (const field of ['id', 'member_id', 'workspace_id', 'display_name', 'email', 'is_owner', 'role', 'role_system_chats',
      'channel_kinds', 'workspace_type', 'has_fcm', 'unread_chats', 'unread_mentions', 'unread_channels',
      'unread_sms_by_category', 'sms_categories', 'sms_is_mobile_linked', 'sms_workflow', 'unread_notifications_count',
      'workflow', 'last_workflow'])
      assert.ok(field in d, `missing ${field}`);
    assert.equal(d.workspace_type, 'legal');
    assert.equal(d.is_owner, false);
    assert.deepEqual(d.role_system_chats, [], 'member has no chat-management role');
    const chat = d.role.role_permissions.find((p) => p.tab.name === 'Chat');
    assert.equal(chat.permission.can_get, true);
    assert.equal(d.role.role_permissions.some((p) => p.tab.name === 'Settings'), false);
    assert.deepEqual(Object.keys(d.unread_chats).sort(), ['unread_group_cases', 'unread_group_chats', 'unread_private_chats']);
  });

  it('lists only the workspaces the person belongs to', async () => {
    const owner = await signIn(server.base, 'owner@demo.test');
    const member = await signIn(server.base, 'member@demo.test');
    const types = (r) => r.json.data.map((w) => w.type).sort();
    assert.deepEqual(types(await owner.get('/v2/authentication/workspaces-list')), ['business', 'legal']);
    assert.deepEqual(types(await member.get('/v2/authentication/workspaces-list')), ['legal']);
    const ws = (await owner.get('/v2/authentication/workspaces-list')).json.data[0];
    assert.deepEqual(Object.keys(ws).sort(), ['domain', 'id', 'name', 'type']);
  });

  it('pages currencies and filters the primary one', async () => {
    const s = await signIn(server.base, 'owner@demo.test', { workspaceType: 'business' });
    const all = await s.get('/v2/dropdowns/workspace/money-currencies?page=1&perPage=1');
    assert.equal(all.json.data.length, 1);
    assert.deepEqual(all.json.meta, { currentPage: 1, lastPage: 2, next: 2, perPage: 1, total: 2 });
    const primary = await s.get('/v2/dropdowns/workspace/money-currencies?page=1&is_primary=true&perPage=100');
    assert.deepEqual(primary.json.data.map((c) => c.code), ['USD']);
    assert.equal(primary.json.meta.next, undefined);
  });

  it('stores the push token per member and reports has_fcm', async () => {
    const s = await signIn(server.base, 'james@demo.test');
    assert.equal((await s.get('/v2/profile/my-info')).json.data.has_fcm, false);
    assert.equal((await s.post('/v2/authentication/add-workspace-member-fcm-token', { fcmToken: 'tok-1' })).status, 200);
    assert.equal((await s.get('/v2/profile/my-info')).json.data.has_fcm, true);
  });
});

describe('invitations', () => {
  it('lets a new person join, choose a password and sign in', async () => {
    const owner = await signIn(server.base, 'owner@demo.test', { workspaceType: 'legal' });
    const invited = await owner.post('/v2/team/invite', { emails: ['newcomer@demo.test'] });
    assert.equal(invited.status, 201);
    const mail = await latestMail(server.base, 'newcomer@demo.test');
    const token = new URL(mail.link).searchParams.get('token');
    assert.match(mail.link, /\/auth\/verify-invitation\?token=/);

    const guest = new ApiSession(server.base);
    const verify = await guest.post('/v2/team/verify', { t: token });
    assert.equal(verify.status, 200);
    assert.equal(verify.json.data.isNewUser, true);
    assert.equal((await guest.post('/v2/team/verify', { t: token })).status, 409);

    const weak = await guest.patch('/v2/authentication/set-password', { newPassword: 'nouppercase1!', t: token });
    assert.equal(weak.json.fields[0].message, 'Password must contain at least one uppercase letter');
    const set = await guest.patch('/v2/authentication/set-password', { newPassword: 'Welcome#2026', t: token });
    assert.equal(set.status, 200);
    const list = await guest.get('/v2/authentication/workspaces-list');
    assert.deepEqual(list.json.data.map((w) => w.type), ['legal']);
    assert.equal((await guest.patch('/v2/authentication/set-password', { newPassword: 'Again#2026x', t: token })).status, 400);
  });

  it('refuses to invite someone who is already a member', async () => {
    const owner = await signIn(server.base, 'owner@demo.test', { workspaceType: 'legal' });
    const r = await owner.post('/v2/team/invite', { emails: ['member@demo.test'] });
    assert.equal(r.status, 409);
    assert.equal(r.json.fields[0].code, 'ERB_0025');
  });
});

describe('profile', () => {
  it('reads and edits the account, with validation', async () => {
    const s = await signIn(server.base, 'layla@demo.test');
    const p = await s.get('/v2/profile');
    assert.equal(p.json.data.email, 'layla@demo.test');
    const bad = await s.patch('/v2/profile/', { name: 'Layla', email: 'layla@demo.test', phone: 'call me', native_language: 'en' });
    assert.equal(bad.status, 422);
    assert.equal(bad.json.fields[0].field, 'phone');
    const taken = await s.patch('/v2/profile/', { name: 'Layla', email: 'owner@demo.test', phone: '', native_language: 'en' });
    assert.equal(taken.status, 409);
    const ok = await s.patch('/v2/profile/', { name: 'ليلى حداد', email: 'layla@demo.test', phone: '+966 50 123 4567', native_language: 'ar' });
    assert.equal(ok.status, 200);
    assert.equal((await s.get('/v2/profile')).json.data.name, 'ليلى حداد');
  });

  it('changes the password only with the current one', async () => {
    const s = await signIn(server.base, 'hannah@demo.test');
    const wrong = await s.patch('/v2/profile/update-password/', { oldPassword: 'Nope#12345', newPassword: 'Next#Pass2027' });
    assert.equal(wrong.status, 400);
    assert.equal(wrong.json.fields[0].field, 'oldPassword');
    const ok = await s.patch('/v2/profile/update-password/', { oldPassword: 'Demo#2026pass', newPassword: 'Next#Pass2027' });
    assert.equal(ok.status, 200);
    assert.equal((await s.get('/v2/profile')).status, 200, 'this session stays');
  });

  it('deletes an account, which then cannot sign in', async () => {
    const s = await signIn(server.base, 'omar@demo.test');
    const del = await s.delete('/v2/profile');
    assert.equal(del.status, 200);
    assert.equal((await s.get('/v2/profile')).status, 440);
    const again = await new ApiSession(server.base).post('/v2/authentication/signin', { email: 'omar@demo.test', password: 'Demo#2026pass' });
    assert.equal(again.status, 401);
  });
});

describe('leave requests', () => {
  it('lists newest first, returns from an open leave once, and blocks a second pending request', async () => {
    const s = await signIn(server.base, 'member@demo.test');
    const list = await s.get(`/v2/leave-requests?page=1&perPage=10`);
    assert.equal(list.status, 200);
    const statuses = list.json.data.map((l) => l.status);
    assert.deepEqual(statuses, ['approved', 'rejected', 'approved']);
    const [open, rejected, returned] = list.json.data;
    assert.equal(open.return_date, null);
    assert.ok(open.approved_by.name);

    const cases = [
      [rejected.id, 409, 'ERLR_0002'],
      [returned.id, 409, 'ERLR_0003'],
      [999999, 404, 'ERLR_0001'],
    ];
    for (const [id, status, code] of cases) {
      const r = await s.patch(`/v2/leave-requests/${id}/return`, {});
      assert.equal(r.status, status);
      assert.equal(r.json.fields[0].code, code);
    }
    const back = await s.patch(`/v2/leave-requests/${open.id}/return`, {});
    assert.equal(back.status, 200);
    assert.ok(back.json.data.return_date);
    assert.equal((await s.patch(`/v2/leave-requests/${open.id}/return`, {})).json.fields[0].code, 'ERLR_0003');

    const created = await s.post('/v2/leave-requests', { reason: 'موعد طبي' });
    assert.equal(created.status, 201);
    assert.equal(created.json.data.status, 'pending');
    const blocked = await s.post('/v2/leave-requests', {});
    assert.equal(blocked.status, 409);
    assert.equal(blocked.json.fields[0].code, 'ERLR_0005');
  });

  it("never shows or returns another member's requests", async () => {
    const s = await signIn(server.base, 'faisal@demo.test');
    const mine = await s.get('/v2/profile/my-info');
    const others = await s.get(`/v2/leave-requests?workspace_member_id=${Number(mine.json.data.member_id) + 1}`);
    assert.equal(others.status, 403);
    const member = await signIn(server.base, 'member@demo.test');
    const theirs = (await member.get('/v2/leave-requests')).json.data[0];
    assert.equal((await s.patch(`/v2/leave-requests/${theirs.id}/return`, {})).status, 404);
  });
});
