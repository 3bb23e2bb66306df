// Groups, chat roles and invitations: who sees a private group, what is refused, what a
// role grants, and which members hear of each change.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { ApiSession, latestMail, signIn } from '../lib/session.mjs';
import { connectAs, nextEvent, record } from '../lib/chat.mjs';

let server;
let owner;   // the workspace owner: every chat permission
let member;  // سارة: no chat role
let reem;    // a role without permissions
let noura;   // Chat Admins: manage_roles and the rest
const ids = {};
const sockets = {};
const opened = [];

const memberId = async (s) => String((await s.get('/v2/profile/my-info')).json.data.member_id);
const listed = async (s, id) => (await s.get('/v2/chats?is_group=true&type=team')).json.data.some((c) => c.id === id);
const codeOf = (r) => r.json?.fields?.[0]?.code;

before(async () => {
  server = await startDevserver();
  [owner, member, reem, noura] = await Promise.all(
    ['owner', 'member', 'reem', 'noura'].map((who) => signIn(server.base, `${who}@demo.test`, { workspaceType: 'legal' })),
  );
  for (const [name, s] of Object.entries({ owner, member, reem, noura })) {
    ids[name] = await memberId(s);
    sockets[name] = await connectAs(server.base, s, opened);
  }
});
after(async () => {
  for (const s of opened) s.close();
  await server?.stop();
});

// A public group reaches every socket of the workspace: when reem hears of it, anything
// sent to her before has arrived.
async function publicMarker(name) {
  const heard = nextEvent(sockets.reem, 'chat:created');
  const r = await owner.post('/v2/chats', { name, is_public: true, participant_ids: [], role_ids: [], is_group: true });
  assert.equal(r.status, 201);
  await heard;
  return r.json.data;
}

describe('private groups', () => {
  let group;

  it('are seen by the chosen member, who hears of it at once, and by nobody else', async () => {
    const toMember = nextEvent(sockets.member, 'chat:created');
    const toReem = record(sockets.reem, 'chat:created');
    const r = await owner.post('/v2/chats', { name: 'فريق التقاضي', is_public: false, participant_ids: [ids.member], role_ids: [], is_group: true });
    assert.equal(r.status, 201);
    group = r.json.data;
    assert.equal(group.is_public, false);
    assert.deepEqual(group.participants.map((p) => p.workspace_member.id).sort(), [ids.owner, ids.member].sort());
    assert.equal((await toMember).chatId, group.id);
    await publicMarker('marker one');
    assert.deepEqual(toReem.stop().filter((p) => p.chatId === group.id), []);
    assert.equal(await listed(member, group.id), true);
    assert.equal(await listed(reem, group.id), false);
    assert.equal((await reem.get(`/v2/chats/${group.id}`)).status, 403);
  });

  it('take in the members of the chosen roles', async () => {
    const roles = (await owner.get('/v2/role-system-chats')).json.data;
    const reception = roles.find((role) => role.name === 'الاستقبال');
    const r = await owner.post('/v2/chats', { name: 'مع الاستقبال', is_public: false, participant_ids: [], role_ids: [reception.id], is_group: true });
    assert.equal(r.status, 201);
    assert.equal(await listed(reem, r.json.data.id), true);
    assert.equal(await listed(member, r.json.data.id), false);
  });

  it('a removed member hears it, loses the group and its room', async () => {
    const left = nextEvent(sockets.member, 'chat:member:left', (p) => p.chatId === group.id);
    const r = await owner.patch(`/v2/chats/${group.id}`, { participant_ids: [ids.owner] });
    assert.equal(r.status, 200);
    assert.equal(r.json.message, 'Chat participants updated successfully!');
    assert.deepEqual((await left).members.map((m) => m.workspace_member_id), [ids.member]);
    assert.equal(await listed(member, group.id), false);
    assert.equal((await member.get(`/v2/chats/${group.id}`)).status, 403);
    // Out of the room: the next change of the group no longer reaches the member.
    const later = record(sockets.member, 'chat:updated');
    const toOwner = nextEvent(sockets.owner, 'chat:updated', (p) => p.chatId === group.id);
    await owner.patch(`/v2/chats/${group.id}`, { name: 'فريق التقاضي ٢', is_public: false, participant_ids: [ids.owner], role_ids: [] });
    await toOwner;
    await publicMarker('marker two');
    assert.deepEqual(later.stop().filter((p) => p.chatId === group.id), []);
  });

  it('an added member hears chat:member:added naming them', async () => {
    const added = nextEvent(sockets.member, 'chat:member:added', (p) => p.chatId === group.id);
    const r = await owner.patch(`/v2/chats/${group.id}`, { participant_ids: [ids.owner, ids.member] });
    assert.equal(r.status, 200);
    assert.deepEqual((await added).members.map((m) => m.workspace_member_id), [ids.member]);
    assert.equal(await listed(member, group.id), true);
  });

  it('deleting tells its members', async () => {
    const gone = nextEvent(sockets.member, 'chat:deleted', (p) => p.chatId === group.id);
    assert.equal((await owner.delete(`/v2/chats/${group.id}`, {})).status, 200);
    await gone;
    assert.equal(await listed(member, group.id), false);
  });
});

describe('public groups', () => {
  it('hold every member, and a member who joins later', async () => {
    const group = await publicMarker('الجميع');
    assert.equal(await listed(member, group.id), true);
    await owner.post('/v2/team/invite', { emails: [{ email: 'newcomer@demo.test', roleId: null }] });
    const mail = await latestMail(server.base, 'newcomer@demo.test');
    const token = new URL(mail.link).searchParams.get('token');
    const verified = await new ApiSession(server.base).post('/v2/team/verify', { t: token });
    assert.equal(verified.status, 200);
    const details = (await owner.get(`/v2/chats/${group.id}`)).json.data;
    assert.ok(details.participants.some((p) => p.workspace_member.user.name === 'newcomer'));
  });
});

describe('refusals', () => {
  let group;
  let caseChat;
  before(async () => {
    group = (await owner.post('/v2/chats', { name: 'للمالك', is_public: false, participant_ids: [ids.member, ids.reem], role_ids: [], is_group: true })).json.data;
    caseChat = (await owner.get('/v2/chats?type=case')).json.data[0];
  });
  const cases = [
    ['creating without manage_groups', () => member.post('/v2/chats', { name: 'x', is_public: true, is_group: true }), 403],
    ['a case conversation', () => owner.post('/v2/chats', { name: 'x', is_group: true, case_id: 1 }), 422],
    ['a one-to-one conversation', () => owner.post('/v2/chats', { name: 'x', is_group: false }), 422],
    ['a blank name', () => owner.post('/v2/chats', { name: '  ', is_group: true }), 422],
    ['an unknown member', () => owner.post('/v2/chats', { name: 'x', is_public: false, participant_ids: ['999999'], is_group: true }), 422, 'ERCH_0002'],
    ['an unknown role', () => owner.post('/v2/chats', { name: 'x', is_public: false, role_ids: ['999999'], is_group: true }), 422, 'ERCH_0009'],
    ['ids that are not ids', () => owner.post('/v2/chats', { name: 'x', is_public: false, participant_ids: 'all', is_group: true }), 422],
    ['editing as a member who did not create it', () => member.patch(`/v2/chats/${group.id}`, { name: 'mine' }), 403],
    ['removing as a member who did not create it', () => member.patch(`/v2/chats/${group.id}`, { participant_ids: [ids.member] }), 403],
    ['changing a one-to-one conversation', async () => {
      const chat = (await owner.get('/v2/chats?is_group=false')).json.data[0];
      return owner.patch(`/v2/chats/${chat.id}`, { name: 'x' });
    }, 422, 'ERCH_0004'],
    ['making a case conversation private', () => owner.patch(`/v2/chats/${caseChat.id}`, { is_public: false }), 422],
    ['an unknown group', () => owner.patch('/v2/chats/999999', { name: 'x' }), 404],
  ];
  for (const [name, call, status, code] of cases)
    it(`refuses ${name}`, async () => {
      const r = await call();
      assert.equal(r.status, status, r.text);
      assert.equal(r.json.status, false);
      if (code) assert.equal(codeOf(r), code);
    });

  it('keeps the group as it was after the refusals', async () => {
    const details = (await owner.get(`/v2/chats/${group.id}`)).json.data;
    assert.equal(details.name, 'للمالك');
    assert.equal(details.participants.length, 3);
  });
});

describe('chat roles', () => {
  let role;

  it('need manage_roles to write', async () => {
    for (const s of [member, reem]) assert.equal((await s.post('/v2/role-system-chats', { name: 'x', permissions: {} })).status, 403);
  });

  it('grant their permissions to their members at once', async () => {
    assert.equal((await member.post('/v2/chats', { name: 'قبل', is_group: true })).status, 403);
    const r = await noura.post('/v2/role-system-chats', { name: 'الشركاء', color: '#e62e62', permissions: { manage_groups: true }, memberIds: [ids.member] });
    assert.equal(r.status, 201, r.text);
    role = r.json.data;
    assert.equal(role.permissions.manage_groups, true);
    assert.equal(role.permissions.manage_roles, false);
    assert.deepEqual(role.members.map((m) => m.id), [ids.member]);
    const mine = (await member.get('/v2/profile/my-info')).json.data.role_system_chats;
    assert.ok(mine.some((entry) => String(entry.id) === role.id && entry.permissions.manage_groups === true));
    assert.equal((await member.post('/v2/chats', { name: 'بعد', is_group: true })).status, 201);
  });

  it('colour their members in the directory, the highest role first', async () => {
    const lookup = (await reem.get('/v2/team/lookup')).json.data.find((m) => m.id === ids.member);
    assert.deepEqual(lookup.role_system_chats.map((entry) => entry.color), ['#e62e62']);
  });

  it('are listed and searched by name in their order', async () => {
    const all = (await reem.get('/v2/role-system-chats')).json.data;
    assert.deepEqual(all.map((entry) => entry.order), [...all.map((entry) => entry.order)].sort((a, b) => a - b));
    const found = (await reem.get(`/v2/role-system-chats?search=${encodeURIComponent('شرك')}`)).json.data;
    assert.deepEqual(found.map((entry) => entry.name), ['الشركاء']);
  });

  it('refuse a second role of the same name and a colour that is not one', async () => {
    const twin = await noura.post('/v2/role-system-chats', { name: 'الشركاء', permissions: {} });
    assert.equal(twin.status, 409);
    assert.equal(codeOf(twin), 'ERCH_0010');
    assert.equal((await noura.post('/v2/role-system-chats', { name: 'y', color: 'red;}', permissions: {} })).status, 422);
    assert.equal((await noura.post('/v2/role-system-chats', { name: 'z', permissions: { manage_roles: 'yes' } })).status, 422);
  });

  it('reorder, and the directory follows', async () => {
    const before = (await noura.get('/v2/role-system-chats')).json.data;
    const order = [role, ...before.filter((entry) => entry.id !== role.id)].map((entry, index) => ({ id: entry.id, order: index }));
    const heard = nextEvent(sockets.reem, 'team-mutation');
    const r = await noura.patch('/v2/role-system-chats/order/', { roles: order });
    assert.equal(r.status, 200, r.text);
    await heard;
    const after = (await noura.get('/v2/role-system-chats')).json.data;
    assert.equal(after[0].id, role.id);
    assert.equal((await noura.patch('/v2/role-system-chats/order/', { roles: [{ id: '999999', order: 0 }] })).status, 404);
  });

  it('edit and delete, taking the permission away again', async () => {
    const edited = await noura.patch(`/v2/role-system-chats/${role.id}`, { name: 'الشركاء', color: null, permissions: {}, memberIds: [ids.member] });
    assert.equal(edited.status, 200);
    assert.equal(edited.json.data.color, null);
    assert.notEqual(edited.json.data.updatedAt, undefined);
    assert.equal((await member.post('/v2/chats', { name: 'بعد التعديل', is_group: true })).status, 403);
    assert.equal((await noura.delete(`/v2/role-system-chats/${role.id}`, {})).status, 200);
    const gone = await noura.get(`/v2/role-system-chats/${role.id}`);
    assert.equal(gone.status, 404);
    assert.equal(codeOf(gone), 'ERCH_0009');
  });
});

describe('pickers and invitations', () => {
  it('page the members and search them', async () => {
    const page = await member.get('/v2/dropdowns/workspace/members?page=1&perPage=3&is_deleted=false');
    assert.equal(page.json.data.length, 3);
    assert.equal(page.json.meta.next, 2);
    const found = await member.get(`/v2/dropdowns/workspace/members?search=${encodeURIComponent('ريم')}&perPage=120`);
    assert.deepEqual(found.json.data.map((m) => m.id), [ids.reem]);
  });

  it('list the workspace roles', async () => {
    const roles = (await member.get('/v2/dropdowns/workspace/roles?page=1&perPage=100')).json.data;
    assert.ok(roles.length >= 3 && roles.every((role) => role.id && role.name));
  });

  it('refuse each address already in the workspace by its own field, and send nothing', async () => {
    const r = await owner.post('/v2/team/invite', { emails: [{ email: 'fresh@demo.test', roleId: null }, { email: 'reem@demo.test', roleId: null }] });
    assert.equal(r.status, 409);
    assert.deepEqual(r.json.fields.map((f) => f.field), ['emails.1.email']);
    assert.equal(await latestMail(server.base, 'fresh@demo.test'), undefined);
  });

  it('send one mail per address with its role and a link', async () => {
    const roles = (await owner.get('/v2/dropdowns/workspace/roles')).json.data;
    const r = await owner.post('/v2/team/invite', { emails: [{ email: 'a.new@demo.test', roleId: roles[1].id }, { email: 'b.new@demo.test', roleId: null }] });
    assert.equal(r.status, 201, r.text);
    for (const email of ['a.new@demo.test', 'b.new@demo.test'])
      assert.match((await latestMail(server.base, email)).link, /\/auth\/verify-invitation\?token=/);
    assert.equal((await member.post('/v2/team/invite', { emails: [{ email: 'c.new@demo.test', roleId: null }] })).status, 403);
  });
});
