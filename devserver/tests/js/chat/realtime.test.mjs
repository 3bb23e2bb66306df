// Conversations over the realtime connection with socket.io-client as both
// members: sending, mentions, replies, forwards, reading and reactions.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { ApiSession, latestMail, signIn } from '../lib/session.mjs';
import { chatByName, connectAs, emitAck, nextEvent, record } from '../lib/chat.mjs';

let server;
let owner;
let member;
let ownerSocket;
let memberSocket;
let privateChat;  // owner <-> member
const opened = [];

before(async () => {
  server = await startDevserver();
  owner = await signIn(server.base, 'owner@demo.test', { workspaceType: 'legal' });
  member = await signIn(server.base, 'member@demo.test', { workspaceType: 'legal' });
  ownerSocket = await connectAs(server.base, owner, opened);
  memberSocket = await connectAs(server.base, member, opened);
  privateChat = await chatByName(member, 'is_group=false', 'خالد المنصور');
});
after(async () => {
  for (const s of opened) s.close();
  await server?.stop();
});

const myInfo = async (s) => (await s.get('/v2/profile/my-info')).json.data;

// A message the member sends the owner: its chat:message:new comes after anything sent before it.
let markers = 0;
async function markerToOwner() {
  const tempMessageId = `temp_marker_${++markers}`;
  const arrived = nextEvent(ownerSocket, 'chat:message:new', (p) => p.tempMessageId === tempMessageId);
  const ack = await emitAck(memberSocket, 'chat:message:send', { chatId: privateChat.id, content: 'marker', tempMessageId });
  assert.equal(ack.ok, true);
  await arrived;
}

describe('chat:message:send', () => {
  it('stores the message and sends chat:message:new with the tempMessageId to both members', async () => {
    const tempMessageId = `temp_${Date.now()}_abc`;
    const toOwner = nextEvent(ownerSocket, 'chat:message:new', (p) => p.tempMessageId === tempMessageId);
    const toMember = nextEvent(memberSocket, 'chat:message:new', (p) => p.tempMessageId === tempMessageId);
    const before = await myInfo(owner);
    const ack = await emitAck(memberSocket, 'chat:message:send', {
      chatId: privateChat.id, content: '<p>مرحباً</p>', attachmentsIds: [], tempMessageId,
      mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false,
    });
    assert.equal(ack.ok, true);
    const [a, b] = await Promise.all([toOwner, toMember]);
    assert.deepEqual(a, b);
    assert.equal(a.chatId, privateChat.id);
    assert.equal(a.isGroup, false);
    assert.equal(a.message.id, ack.data.id);
    assert.equal(a.message.content, '<p>مرحباً</p>');
    assert.equal(a.message.sender.name, 'سارة العتيبي');
    assert.deepEqual(a.message.receipts.map((r) => r.read_at), [null]);
    const page = await owner.get(`/v2/chats/${privateChat.id}/messages/cursor?direction=up`);
    assert.equal(page.json.data[0].id, ack.data.id);
    const afterInfo = await myInfo(owner);
    assert.equal(afterInfo.unread_chats.unread_private_chats, before.unread_chats.unread_private_chats + 1);
  });

  it('expands member, role and everyone mentions to the participants', async () => {
    const group = await chatByName(member, 'is_group=true&type=team', 'الفريق العام');
    const roles = (await member.get('/v2/role-system-chats')).json.data;
    const coordinators = roles.find((r) => r.name === 'منسقو القضايا');  // mohammed and noura
    const lookup = (await member.get('/v2/team/lookup')).json.data;
    const id = (name) => lookup.find((m) => m.name === name).id;
    const cases = [
      { name: 'a member', extra: { mentionedWorkspaceMembers: [id('خالد المنصور')] }, want: ['خالد المنصور'] },
      { name: 'a role', extra: { mentionedRoleIds: [coordinators.id] }, want: ['محمد الشهري', 'نورة القحطاني'] },
      { name: 'a member twice (reply and mention)', extra: { mentionedWorkspaceMembers: [id('ريم الحربي'), id('ريم الحربي')] }, want: ['ريم الحربي'] },
    ];
    for (const c of cases) {
      const tempMessageId = `temp_${Date.now()}_${c.name.length}`;
      const got = nextEvent(ownerSocket, 'chat:message:new', (p) => p.tempMessageId === tempMessageId);
      await emitAck(memberSocket, 'chat:message:send', { chatId: group.id, content: 'x', tempMessageId, ...c.extra });
      const { message } = await got;
      assert.deepEqual(message.mentions.map((m) => m.name).sort(), [...c.want].sort(), c.name);
    }
    const all = nextEvent(ownerSocket, 'chat:message:new', (p) => p.tempMessageId === 'temp_everyone');
    await emitAck(memberSocket, 'chat:message:send', { chatId: group.id, content: '@everyone', tempMessageId: 'temp_everyone', mentionEveryone: true });
    const everyone = (await all).message.mentions.map((m) => m.id);
    assert.equal(everyone.length, group.participants.length - 1);
    assert.ok(!everyone.includes(String((await myInfo(member)).member_id)));
    const info = await myInfo(owner);
    assert.ok(info.unread_mentions.unread_group_mentions >= 2);
  });

  it('carries the replied and the forwarded message', async () => {
    const page = await member.get(`/v2/chats/${privateChat.id}/messages/cursor?direction=up`);
    const target = page.json.data[1];
    const reply = nextEvent(ownerSocket, 'chat:message:new', (p) => p.tempMessageId === 'temp_reply');
    await emitAck(memberSocket, 'chat:message:send', { chatId: privateChat.id, content: 'رد', replyToId: target.id, tempMessageId: 'temp_reply' });
    assert.equal((await reply).message.reply_to.id, target.id);

    const group = await chatByName(member, 'is_group=true&type=team', 'الفريق العام');
    const fwd = nextEvent(ownerSocket, 'chat:message:new', (p) => p.tempMessageId === 'temp_fwd');
    await emitAck(memberSocket, 'chat:message:send', {
      chatId: group.id, content: '', attachmentsIds: [], mentionedWorkspaceMembers: [], mentionedRoleIds: [],
      mentionEveryone: false, forwardedFromMessageId: target.id, tempMessageId: 'temp_fwd',
    });
    const forwarded = (await fwd).message.forwarded_from;
    assert.equal(forwarded.id, target.id);
    assert.equal(forwarded.chat.id, privateChat.id);
  });

  const refusals = [
    ['a conversation the sender is not in', async () => ({ chatId: (await chatByName(owner, 'is_group=true&type=team', 'الموارد البشرية')).id, content: 'x' }), 'ERCH_0001'],
    ['an unknown conversation', async () => ({ chatId: '999999', content: 'x' }), 'ERCH_0001'],
    ['an empty message', async () => ({ chatId: privateChat.id, content: '  ' }), 'ERV_0002'],
    ['a reply to a message of another conversation', async () => ({ chatId: privateChat.id, content: 'x', replyToId: '1' }), 'ERCH_0007'],
    ['a forward of a message the sender cannot read', async () => {
      const hr = await chatByName(owner, 'is_group=true&type=team', 'الموارد البشرية');
      const msg = (await owner.get(`/v2/chats/${hr.id}/messages/cursor`)).json.data[0];
      return { chatId: privateChat.id, content: '', forwardedFromMessageId: msg.id };
    }, 'ERCH_0007'],
    ['a file of someone else', async () => ({ chatId: privateChat.id, content: 'x', attachmentsIds: ['1'] }), 'ERF_0001'],
  ];
  for (const [name, payload, code] of refusals) {
    it(`refuses ${name} and tells no one`, async () => {
      const seen = record(ownerSocket, 'chat:message:new');
      const ack = await emitAck(memberSocket, 'chat:message:send', { ...(await payload()), tempMessageId: 'temp_refused' });
      assert.equal(ack.ok, false);
      assert.equal(ack.code, code);
      await markerToOwner();
      assert.deepEqual(seen.stop().filter((p) => p.tempMessageId === 'temp_refused'), []);
    });
  }
});

describe('read receipts and counters', () => {
  it('chat:messages:read-all marks up to that message, tells the others and lowers my-info', async () => {
    const ids = [];
    for (const n of [1, 2, 3]) {
      const ack = await emitAck(ownerSocket, 'chat:message:send', { chatId: privateChat.id, content: `رسالة ${n}`, tempMessageId: `temp_r${n}` });
      ids.push(ack.data.id);
    }
    const before = await myInfo(member);
    const bulk = nextEvent(ownerSocket, 'chat:read:bulk-update', (p) => p.message_ids.includes(ids[1]));
    const update = nextEvent(ownerSocket, 'chat:read:update', (p) => p.message_id === ids[1]);
    await emitAck(memberSocket, 'chat:messages:read-all', { chatId: privateChat.id, messageId: ids[1] });
    const b = await bulk;
    assert.equal(b.chat_id, privateChat.id);
    assert.equal(b.member_id, String(before.member_id));
    assert.ok(!b.message_ids.includes(ids[2]));
    assert.ok(b.read_at);
    await update;
    const afterInfo = await myInfo(member);
    assert.equal(afterInfo.unread_chats.unread_private_chats, before.unread_chats.unread_private_chats - b.message_ids.length);
    assert.ok(b.message_ids.includes(ids[0]));
    const page = (await owner.get(`/v2/chats/${privateChat.id}/messages/cursor`)).json.data;
    const byId = Object.fromEntries(page.map((m) => [m.id, m]));
    assert.equal(byId[ids[1]].is_all_read, true);
    assert.equal(byId[ids[2]].is_all_read, false);
    assert.equal((await chatByName(member, 'is_group=false', 'خالد المنصور')).unread_count, 1);

    // Reading an older message again changes nothing.
    const quiet = record(ownerSocket, 'chat:read:bulk-update');
    await emitAck(memberSocket, 'chat:messages:read-all', { chatId: privateChat.id, messageId: ids[0] });
    await markerToOwner();
    assert.deepEqual(quiet.stop(), []);
  });

  it('mark-all-read-by-type zeroes that kind only', async () => {
    const r = await member.patch('/v2/chats/mark-all-read-by-type', { chat_type: 'group' });
    assert.equal(r.status, 200);
    const info = await myInfo(member);
    assert.equal(info.unread_chats.unread_group_chats, 0);
    assert.ok(info.unread_chats.unread_group_cases > 0);
    const bad = await member.patch('/v2/chats/mark-all-read-by-type', { chat_type: 'sms' });
    assert.equal(bad.status, 422);
  });
});

describe('reactions', () => {
  it('broadcasts reacted and unreacted with workspaceMemberId, once per member and emoji', async () => {
    const msg = (await member.get(`/v2/chats/${privateChat.id}/messages/cursor`)).json.data[0];
    const me = String((await myInfo(member)).member_id);
    const payload = { chatId: privateChat.id, messageId: msg.id, react: '👍' };
    const reacted = nextEvent(ownerSocket, 'chat:message:reacted');
    await emitAck(memberSocket, 'chat:message:reacted', payload);
    assert.deepEqual(await reacted, { ...payload, workspaceMemberId: me, name: 'سارة العتيبي', threadId: null });
    const again = record(ownerSocket, 'chat:message:reacted');
    await emitAck(memberSocket, 'chat:message:reacted', payload);
    let stored = (await owner.get(`/v2/chats/${privateChat.id}/messages/cursor`)).json.data[0].reacts;
    assert.deepEqual(stored, [{ react: '👍', count: 1, participants: [{ id: me, name: 'سارة العتيبي' }] }]);
    // The unreacted event is the marker: a second reacted event would have come before it.
    const removed = nextEvent(ownerSocket, 'chat:message:unreacted');
    await emitAck(memberSocket, 'chat:message:unreacted', payload);
    assert.equal((await removed).workspaceMemberId, me);
    assert.deepEqual(again.stop(), []);
    stored = (await owner.get(`/v2/chats/${privateChat.id}/messages/cursor`)).json.data[0].reacts;
    assert.deepEqual(stored, []);
    const bad = await emitAck(memberSocket, 'chat:message:reacted', { ...payload, react: '' });
    assert.equal(bad.ok, false);
  });
});

describe('conversations made after connecting', () => {
  it('reach sockets that were already connected', async () => {
    const invited = await owner.post('/v2/team/invite', { emails: ['late@demo.test'] });
    assert.equal(invited.status, 201);
    const token = new URL((await latestMail(server.base, 'late@demo.test')).link).searchParams.get('token');
    const late = new ApiSession(server.base, { workspaceId: owner.workspaceId });
    await late.post('/v2/team/verify', { t: token });
    await late.patch('/v2/authentication/set-password', { newPassword: 'Welcome#2026', t: token });
    const created = nextEvent(ownerSocket, 'chat:created');
    const chat = (await late.get('/v2/chats?is_group=false')).json.data.find((c) => c.name === 'خالد المنصور');
    assert.ok(chat, 'the new member has a private conversation with the owner');
    await created;
    const lateSocket = await connectAs(server.base, late, opened);
    const got = nextEvent(ownerSocket, 'chat:message:new', (p) => p.chatId === chat.id);
    const ack = await emitAck(lateSocket, 'chat:message:send', { chatId: chat.id, content: 'Hello', tempMessageId: 'temp_late' });
    assert.equal(ack.ok, true);
    assert.equal((await got).message.content, 'Hello');
  });
});
