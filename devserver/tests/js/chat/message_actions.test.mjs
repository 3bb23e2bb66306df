// Editing, deleting and forwarding messages in conversations and threads:
// the sender-only rule, the events every member gets, and a deleted message
// leaving nothing behind in pages, previews, quotes or forwards.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { signIn } from '../lib/session.mjs';
import { chatByName, connectAs, emitAck, nextEvent } from '../lib/chat.mjs';
import { sendInThread, threadByName } from '../lib/threads.mjs';

let server;
const as = {};
const socket = {};
const opened = [];
let privateChat;  // sara's conversation with the owner
let general;
let thread;       // a thread of the general group both are in

before(async () => {
  server = await startDevserver();
  for (const key of ['owner', 'member', 'reem']) {
    as[key] = await signIn(server.base, `${key}@demo.test`, { workspaceType: 'legal' });
    socket[key] = await connectAs(server.base, as[key], opened);
  }
  privateChat = await chatByName(as.member, 'is_group=false', 'خالد المنصور');
  general = await chatByName(as.member, 'is_group=true&type=team', 'الفريق العام');
  thread = await threadByName(as.member, general.id, 'ترتيبات دوام رمضان');
});
after(async () => {
  for (const s of opened) s.close();
  await server?.stop();
});

let n = 0;
async function sendInChat(who, chatId, content, extra = {}) {
  n += 1;
  const ack = await emitAck(socket[who], 'chat:message:send', { chatId, content, tempMessageId: `temp_a${n}`, ...extra });
  assert.equal(ack.ok, true, JSON.stringify(ack));
  return ack.data.id;
}
const page = async (who, path) => (await as[who].get(path)).json.data;
const chatPage = (who, id) => page(who, `/v2/chats/${id}/messages/cursor`);
const threadPage = (who, id) => page(who, `/v2/threads/${id}/messages/cursor`);

// Both timelines behave alike; the table names what differs.
const timelines = [
  {
    name: 'conversation',
    send: (who, content) => sendInChat(who, privateChat.id, content),
    page: (who) => chatPage(who, privateChat.id),
    updated: 'chat:message:updated',
    deleted: 'chat:message:deleted',
    where: () => ({ chatId: privateChat.id }),
    preview: async (who) => (await chatByName(as[who], 'is_group=false', who === 'owner' ? 'سارة العتيبي' : 'خالد المنصور')).last_message,
  },
  {
    name: 'thread',
    send: async (who, content) => {
      const ack = await sendInThread(socket[who], thread.id, content);
      assert.equal(ack.ok, true, JSON.stringify(ack));
      return ack.data.id;
    },
    page: (who) => threadPage(who, thread.id),
    updated: 'thread:message:updated',
    deleted: 'thread:message:deleted',
    where: () => ({ chatId: general.id, threadId: thread.id }),
    preview: async (who) => (await as[who].get(`/v2/threads/${thread.id}`)).json.data.last_message,
  },
];

for (const t of timelines) {
  describe(`editing and deleting in a ${t.name}`, () => {
    it('the sender edits; every member gets the update and the message carries the edited mark', async () => {
      const id = await t.send('member', '<p>نص أول</p>');
      const got = nextEvent(socket.owner, t.updated, (p) => p.message.id === id);
      const r = await as.member.patch(`/v2/chats/messages/${id}`, { content: '<p>نص معدل</p>' });
      assert.equal(r.status, 200, r.text);
      const event = await got;
      assert.deepEqual({ ...event, message: undefined }, { ...t.where(), message: undefined });
      assert.equal(event.message.content, '<p>نص معدل</p>');
      const stored = (await t.page('owner')).find((m) => m.id === id);
      assert.equal(stored.content, '<p>نص معدل</p>');
      assert.notEqual(stored.updated_at, stored.created_at);
    });

    it('the sender deletes; the message leaves pages and the preview falls back to the one before', async () => {
      const before = await t.send('member', '<p>تبقى</p>');
      const id = await t.send('member', '<p>سرّ سيُحذف</p>');
      assert.equal((await t.preview('owner')).id, id);
      const got = nextEvent(socket.owner, t.deleted, (p) => p.messageId === id);
      const r = await as.member.delete(`/v2/chats/messages/${id}`, {});
      assert.equal(r.status, 200, r.text);
      assert.deepEqual(await got, { ...t.where(), messageId: id });
      for (const who of ['owner', 'member']) {
        const text = JSON.stringify(await t.page(who));
        assert.ok(!text.includes('سرّ سيُحذف'), `${who}'s page`);
        assert.equal((await t.preview(who)).id, before, `${who}'s preview`);
      }
      const again = await as.member.patch(`/v2/chats/messages/${id}`, { content: 'x' });
      assert.equal(again.status, 404);
    });
  });
}

describe('what a deleted message leaves behind', () => {
  it('no quote in replies, no forwards, no search hit', async () => {
    const id = await sendInChat('member', privateChat.id, 'كلمة-سرية-فريدة');
    const reply = await sendInChat('owner', privateChat.id, 'رد عليها', { replyToId: id });
    await as.member.delete(`/v2/chats/messages/${id}`, {});
    const replied = (await chatPage('owner', privateChat.id)).find((m) => m.id === reply);
    assert.equal(replied.reply_to, null);
    const fwd = await emitAck(socket.member, 'chat:message:send', { chatId: general.id, content: '', forwardedFromMessageId: id, tempMessageId: 'temp_fwd_deleted' });
    assert.equal(fwd.ok, false);
    assert.equal(fwd.code, 'ERCH_0007');
    const recent = (await as.owner.get('/v2/chats/recent?search=' + encodeURIComponent('كلمة-سرية'))).json.data;
    assert.deepEqual(recent, []);
    const lists = await as.owner.get('/v2/chats?type=all');
    assert.ok(!lists.text.includes('كلمة-سرية-فريدة'));
  });
});

describe('only the sender changes a message', () => {
  const cases = [
    ['another member\'s message', async () => sendInChat('owner', privateChat.id, 'للمالك'), 'member', 403, 'ERZ_0001'],
    ['a system message', async () => (await chatPage('member', general.id)).find((m) => m.is_system_message).id, 'member', 403, 'ERZ_0001'],
    ['a message of a conversation the member is not in', async () => sendInChat('owner', privateChat.id, 'خاص'), 'reem', 404, 'ERCH_0007'],
    ['an unknown message', async () => '999999999', 'member', 404, 'ERCH_0007'],
  ];
  for (const [name, target, who, status, code] of cases) {
    for (const [method, body] of [['patch', { content: 'تعديل' }], ['delete', {}]]) {
      it(`${method} refuses ${name}`, async () => {
        const id = await target();
        const r = await as[who][method](`/v2/chats/messages/${id}`, body);
        assert.equal(r.status, status);
        assert.equal(r.json.fields[0].code, code);
      });
    }
  }

  it('an edit to nothing is refused and the text stays', async () => {
    const id = await sendInChat('member', privateChat.id, 'يبقى كما هو');
    for (const body of [{ content: '  ' }, {}, { content: 5 }]) {
      const r = await as.member.patch(`/v2/chats/messages/${id}`, body);
      assert.equal(r.status, 422, JSON.stringify(body));
    }
    assert.equal((await chatPage('member', privateChat.id)).find((m) => m.id === id).content, 'يبقى كما هو');
  });
});

describe('forwarding', () => {
  it('to a conversation and a thread at once, from a message and from a thread message', async () => {
    const source = await sendInChat('member', privateChat.id, 'يُعاد توجيهه');
    const toThread = nextEvent(socket.owner, 'thread:message:new', (p) => p.message.forwarded_from?.id === source);
    const fwd = { content: '', attachmentsIds: [], mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false, forwardedFromMessageId: source };
    assert.equal((await emitAck(socket.member, 'thread:message:send', { ...fwd, threadId: thread.id, tempMessageId: 'temp_f1' })).ok, true);
    const got = await toThread;
    assert.equal(got.message.forwarded_from.chat.id, privateChat.id);

    const threadMsg = got.message.id;
    const toChat = nextEvent(socket.owner, 'chat:message:new', (p) => p.message.forwarded_from?.id === threadMsg);
    await emitAck(socket.member, 'chat:message:send', { ...fwd, forwardedFromMessageId: threadMsg, chatId: privateChat.id, tempMessageId: 'temp_f2' });
    assert.deepEqual((await toChat).message.forwarded_from.thread, { id: thread.id, name: thread.name });
  });

  it('refuses messages the sender cannot read and targets it is not in', async () => {
    const hr = await chatByName(as.owner, 'is_group=true&type=team', 'الموارد البشرية');
    const hidden = (await chatPage('owner', hr.id))[0].id;
    const memo = await threadByName(as.owner, (await chatByName(as.owner, 'type=case', 'قضية شركة النور ضد مؤسسة الأفق')).id, 'إعداد مذكرة الدفاع');
    const visible = await sendInChat('member', privateChat.id, 'مرئية');
    const cases = [
      ['a message of a conversation the sender is not in', 'chat:message:send', { chatId: general.id, forwardedFromMessageId: hidden }, 'ERCH_0007'],
      ['into a thread of a conversation the sender is not in', 'thread:message:send', { threadId: memo.id, forwardedFromMessageId: visible }, 'ERZ_0001'],
      ['into a conversation the sender is not in', 'chat:message:send', { chatId: hr.id, forwardedFromMessageId: visible }, 'ERCH_0001'],
    ];
    for (const [name, event, payload, code] of cases) {
      const ack = await emitAck(socket.reem, event, { content: '', tempMessageId: 'temp_nf', ...payload });
      assert.equal(ack.ok, false, name);
      assert.equal(ack.code, code, name);
    }
  });
});

describe('GET /chats/recent', () => {
  it('searches the forward targets by name', async () => {
    const cases = [
      { search: '', has: ['الفريق العام', 'خالد المنصور'] },
      { search: 'الفريق', only: ['الفريق العام'] },
      { search: 'KHALID-nobody', only: [] },
    ];
    for (const c of cases) {
      const r = await as.member.get(`/v2/chats/recent?search=${encodeURIComponent(c.search)}`);
      assert.equal(r.status, 200);
      const names = r.json.data.map((x) => x.name);
      if (c.only) assert.deepEqual(names, c.only, c.search);
      else for (const name of c.has) assert.ok(names.includes(name), name);
      for (const item of r.json.data) assert.ok(['private', 'group', 'case', 'thread'].includes(item.type));
    }
  });

  it('offers the threads of the member\'s conversations, each with its parent', async () => {
    const r = await as.member.get(`/v2/chats/recent?search=${encodeURIComponent('ترتيبات دوام')}`);
    assert.equal(r.status, 200);
    assert.deepEqual(
      r.json.data.map((x) => [x.name, x.type, x.chat_id, x.chat_name]),
      [['ترتيبات دوام رمضان', 'thread', String(general.id), 'الفريق العام']],
    );
    assert.equal(String(r.json.data[0].id), String(thread.id));
    // Only threads under conversations the member is in.
    const mine = new Set((await as.reem.get('/v2/chats?type=all')).json.data.map((x) => String(x.id)));
    for (const item of (await as.reem.get('/v2/chats/recent')).json.data)
      if (item.type === 'thread') assert.ok(mine.has(String(item.chat_id)), item.name);
  });
});
