// The channel inbox's contract: who may read it and use each kind, every input refused as the
// real networks would, paging, replies under a role reaching the simulated network, read marks,
// bulk actions and their unread deltas on "channel:conversation:mutation", WhatsApp QR linking,
// kind permissions, and the chat a conversation gets for threads.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { signIn } from '../lib/session.mjs';
import { connectAs, nextEvent, record } from '../lib/chat.mjs';

let server;
const as = {};
const socket = {};
const opened = [];
const TOKEN = (n) => `${700000 + n}:${'AAH-channels-test-token_0123456789'}`;

async function dev(path, body) {
  const res = await fetch(server.base + path, {
    method: body === undefined ? 'GET' : 'POST',
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return { status: res.status, json: await res.json() };
}

const fieldsOf = (r) => (r.json?.fields ?? []).map((f) => f.field);
let contacts = 0;
async function contactWrites(channelId, content = 'hello', extra = {}) {
  contacts += 1;
  const r = await dev('/__dev/channels/contact-message', { channelId, contactId: `c${contacts}`, contactName: `Contact ${contacts}`, content, ...extra });
  assert.equal(r.status, 201, JSON.stringify(r.json));
  return r.json.data.conversationId;
}
async function until(check, ms = 3000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error('timed out');
    await new Promise((r) => setTimeout(r, 20));
  }
}
const conversation = async (who, id, view = '') =>
  (await as[who].get(`/v2/channels/conversations?limit=100${view}`)).json.data.items.find((c) => c.id === id);

before(async () => {
  server = await startDevserver();
  as.owner = await signIn(server.base, 'owner@demo.test', { workspaceType: 'legal' });
  as.noura = await signIn(server.base, 'noura@demo.test', { workspaceType: 'legal' });
  as.member = await signIn(server.base, 'member@demo.test', { workspaceType: 'legal' });
  as.james = await signIn(server.base, 'james@demo.test', { workspaceType: 'business' });
  as.emily = await signIn(server.base, 'emily@demo.test', { workspaceType: 'business' });
  socket.owner = await connectAs(server.base, as.owner, opened);
  socket.noura = await connectAs(server.base, as.noura, opened);
});
after(async () => {
  for (const s of opened) s.close();
  await server?.stop();
});

describe('access', () => {
  it('refuses members whose role may not read the Channels module', async () => {
    for (const path of ['/v2/channels', '/v2/channels/conversations']) {
      const r = await as.member.get(path);
      assert.equal(r.status, 403);
      assert.deepEqual(fieldsOf(r), ['permission']);
    }
    assert.equal((await as.member.get('/v2/profile/my-info')).json.data.unread_channels, 0);
  });

  it('refuses kinds the member may not use with a channel_kind field', async () => {
    const channels = (await as.james.get('/v2/channels')).json.data;
    const telegram = channels.find((c) => c.channel_kind === 'telegram');
    const convo = (await as.james.get('/v2/channels/conversations')).json.data.items.find((c) => c.channel_kind === 'telegram');
    const cases = [
      ['connect telegram', () => as.james.post('/v2/channels/telegram', { bot_token: TOKEN(1), display_name: 'x' })],
      ['start a WhatsApp link', () => as.james.post('/v2/channels/whatsapp-qr/connect', {})],
      ['connect WhatsApp official', () => as.james.post('/v2/channels/whatsapp-cloud/connect', { code: 'c', business_id: '12345', waba_id: '12345', phone_number_id: '12345' })],
      ['disconnect telegram', () => as.james.delete(`/v2/channels/${telegram.id}`)],
      ['reply on telegram', () => as.james.post(`/v2/channels/conversations/${convo.id}/messages`, { content: 'hi' })],
      ['archive a telegram conversation', () => as.james.post('/v2/channels/conversations/bulk', { action: 'archive', conversation_ids: [convo.id] })],
      ['list members of telegram', () => as.james.get('/v2/channels/permissions?channel_kind=telegram')],
    ];
    for (const [name, call] of cases) {
      const r = await call();
      assert.equal(r.status, 403, name);
      assert.deepEqual(fieldsOf(r), ['channel_kind'], name);
    }
    // E-mail is one of his kinds.
    assert.equal((await as.james.post('/v2/channels/email/discover', { email: 'a@gmail.com' })).status, 200);
  });
});

describe('input refusals', () => {
  let convo;
  before(async () => {
    convo = (await as.owner.get('/v2/channels/conversations')).json.data.items[0];
  });
  const email = { email: 'desk@office.example', display_name: 'Desk', imap_address: 'imap.office.example', imap_port: 993, imap_login: 'desk', imap_password: 'pw', smtp_address: 'smtp.office.example', smtp_port: 587, smtp_login: 'desk', smtp_password: 'pw' };
  const cases = [
    ['token without the bot id', 'POST', '/v2/channels/telegram', { bot_token: ':AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA', display_name: 'x' }, 422, 'bot_token'],
    ['token with a short secret', 'POST', '/v2/channels/telegram', { bot_token: '123456:short', display_name: 'x' }, 422, 'bot_token'],
    ['bot without a name', 'POST', '/v2/channels/telegram', { bot_token: TOKEN(2), display_name: '  ' }, 422, 'display_name'],
    ['bot name over 100 bytes', 'POST', '/v2/channels/telegram', { bot_token: TOKEN(2), display_name: 'x'.repeat(101) }, 422, 'display_name'],
    ['address without a dot', 'POST', '/v2/channels/email/discover', { email: 'a@b' }, 422, 'email'],
    ['address with a space', 'POST', '/v2/channels/email/discover', { email: 'a b@c.de' }, 422, 'email'],
    ['port zero', 'POST', '/v2/channels/email/imap-smtp', { ...email, imap_port: 0 }, 422, 'imap_port'],
    ['port of letters', 'POST', '/v2/channels/email/imap-smtp', { ...email, smtp_port: 'abc' }, 422, 'smtp_port'],
    ['port too high', 'POST', '/v2/channels/email/imap-smtp', { ...email, smtp_port: 70000 }, 422, 'smtp_port'],
    ['host with a path', 'POST', '/v2/channels/email/imap-smtp', { ...email, imap_address: 'imap.x.com/../etc' }, 422, 'imap_address'],
    ['missing password', 'POST', '/v2/channels/email/imap-smtp', { ...email, smtp_password: undefined }, 422, 'smtp_password'],
    ['ssl flag as text', 'POST', '/v2/channels/email/imap-smtp', { ...email, imap_enable_ssl: 'yes' }, 422, 'imap_enable_ssl'],
    ['Meta ids that are not digits', 'POST', '/v2/channels/whatsapp-cloud/connect', { code: 'c', business_id: 'abc', waba_id: '12345', phone_number_id: '12345' }, 422, 'business_id'],
    ['unknown bulk action', 'POST', '/v2/channels/conversations/bulk', { action: 'explode', conversation_ids: ['1'] }, 422, 'action'],
    ['bulk without ids', 'POST', '/v2/channels/conversations/bulk', { action: 'archive', conversation_ids: [] }, 422, 'conversation_ids'],
    ['bulk with a bad id', 'POST', '/v2/channels/conversations/bulk', { action: 'archive', conversation_ids: ['x'] }, 422, 'conversation_ids'],
    ['bulk over the limit', 'POST', '/v2/channels/conversations/bulk', { action: 'archive', conversation_ids: Array.from({ length: 501 }, (_, i) => i + 1) }, 422, 'conversation_ids'],
    ['bad cursor', 'GET', '/v2/channels/conversations?cursor=nonsense', undefined, 422, 'cursor'],
    ['limit too high', 'GET', '/v2/channels/conversations?limit=101', undefined, 422, 'limit'],
    ['unknown view', 'GET', '/v2/channels/conversations?view=trash', undefined, 422, 'view'],
    ['unknown kind', 'GET', '/v2/channels/permissions?channel_kind=fax', undefined, 422, 'channel_kind'],
    ['unknown conversation', 'GET', '/v2/channels/conversations/999999/messages', undefined, 404, 'id'],
    ['unknown channel', 'DELETE', '/v2/channels/999999', undefined, 404, 'id'],
    ['malformed body', 'POST', '/v2/channels/telegram', '{"bot_token":', 400, null],
  ];
  for (const [name, method, path, body, status, field] of cases)
    it(`${name}: ${status}`, async () => {
      const r = await as.owner.request(method, path, body);
      assert.equal(r.status, status, r.text);
      assert.equal(r.json.status, false);
      if (field) assert.ok(fieldsOf(r).includes(field), JSON.stringify(r.json));
    });

  it('refuses a reply of more than 4,096 characters, a blank reply and a role the member does not hold', async () => {
    assert.equal((await as.owner.post(`/v2/channels/conversations/${convo.id}/messages`, { content: '   ' })).status, 422);
    assert.equal((await as.owner.post(`/v2/channels/conversations/${convo.id}/messages`, { content: 'a'.repeat(4097) })).status, 422);
    assert.equal((await as.owner.post(`/v2/channels/conversations/${convo.id}/messages`, { content: 'ك'.repeat(4096) })).status, 201);
    const reception = (await as.owner.get(`/v2/channels/conversations/${convo.id}/sender-options`)).json.data.roles.find((r) => r.name === 'الاستقبال');
    const r = await as.noura.post(`/v2/channels/conversations/${convo.id}/sender-pref`, { role_id: reception.id });
    assert.equal(r.status, 403);
    assert.deepEqual(fieldsOf(r), ['role_id']);
  });

  it('does not reach into another workspace', async () => {
    const theirs = (await as.emily.get('/v2/channels/conversations')).json.data.items[0];
    assert.equal((await as.owner.get(`/v2/channels/conversations/${theirs.id}/messages`)).status, 404);
    const bulk = await as.owner.post('/v2/channels/conversations/bulk', { action: 'delete', conversation_ids: [theirs.id] });
    assert.equal(bulk.status, 404);
    assert.ok(await conversation('emily', theirs.id), 'their conversation is still there');
  });
});

describe('connecting', () => {
  it('connects a bot once across workspaces; the token itself is not answered back', async () => {
    const r = await as.owner.post('/v2/channels/telegram', { bot_token: TOKEN(3), display_name: 'Front desk' });
    assert.equal(r.status, 201, r.text);
    assert.equal(r.json.data.channel_kind, 'telegram');
    assert.equal(r.json.data.status, 'connected');
    assert.ok(!r.text.includes(TOKEN(3)));
    const again = await as.emily.post('/v2/channels/telegram', { bot_token: TOKEN(3), display_name: 'Copy' });
    assert.equal(again.status, 422);
    assert.deepEqual(fieldsOf(again), ['bot_token']);
  });

  it('suggests mail settings: known providers detected, others from the domain', async () => {
    const gmail = (await as.owner.post('/v2/channels/email/discover', { email: 'desk@gmail.com' })).json.data;
    assert.deepEqual([gmail.provider, gmail.detected, gmail.imap_address, gmail.imap_port, gmail.smtp_port, gmail.imap_login], ['gmail', true, 'imap.gmail.com', 993, 587, 'desk@gmail.com']);
    const other = (await as.owner.post('/v2/channels/email/discover', { email: 'desk@Law-Office.example' })).json.data;
    assert.deepEqual([other.provider, other.detected, other.smtp_address], ['custom', false, 'smtp.law-office.example']);
  });

  it('links WhatsApp once the phone scans the code, and only then', async () => {
    const start = await as.owner.post('/v2/channels/whatsapp-qr/connect', { display_name: 'Sales' });
    assert.equal(start.status, 201, start.text);
    assert.match(start.json.data.qr_base64, /^data:image\/svg\+xml;base64,/);
    const id = start.json.data.channel_id;
    const waiting = (await as.owner.get(`/v2/channels/whatsapp-qr/${id}/status`)).json.data;
    assert.equal(waiting.state, 'connecting');
    assert.ok(waiting.qr_base64);
    assert.equal((await dev('/__dev/channels/contact-message', { channelId: id, contactId: 'x', content: 'early' })).status, 409);
    assert.equal((await dev('/__dev/channels/whatsapp-qr/scan', { channelId: id })).status, 200);
    const linked = (await as.owner.get(`/v2/channels/whatsapp-qr/${id}/status`)).json.data;
    assert.deepEqual([linked.state, linked.qr_base64], ['open', null]);
    assert.equal((await dev('/__dev/channels/whatsapp-qr/scan', { channelId: id })).status, 409);
    const channel = (await as.owner.get('/v2/channels')).json.data.find((c) => c.id === id);
    assert.deepEqual([channel.channel_kind, channel.status, channel.display_name], ['whatsapp_qr', 'connected', 'Sales']);
  });
});

describe('conversations', () => {
  let channelId;
  before(async () => {
    channelId = (await as.owner.post('/v2/channels/telegram', { bot_token: TOKEN(4), display_name: 'Events bot' })).json.data.id;
  });

  it('pages the active list without gaps or repeats, and keeps the archive apart', async () => {
    const seen = [];
    let cursor = null;
    for (let i = 0; i < 20; i += 1) {
      const data = (await as.owner.get(`/v2/channels/conversations?limit=2${cursor ? `&cursor=${encodeURIComponent(cursor)}` : ''}`)).json.data;
      seen.push(...data.items.map((c) => c.id));
      cursor = data.next_cursor;
      if (!cursor) break;
    }
    const whole = (await as.owner.get('/v2/channels/conversations?limit=100')).json.data.items.map((c) => c.id);
    assert.deepEqual(seen, whole);
    const archived = (await as.owner.get('/v2/channels/conversations?view=archived')).json.data.items;
    assert.ok(archived.length > 0 && archived.every((c) => c.archived_at && !whole.includes(c.id)));
  });

  it('pages messages newest first with before, each page oldest first', async () => {
    const id = await contactWrites(channelId, 'm0');
    for (let i = 1; i < 35; i += 1) await dev('/__dev/channels/contact-message', { channelId, contactId: `c${contacts}`, content: `m${i}` });
    const newest = (await as.owner.get(`/v2/channels/conversations/${id}/messages`)).json.data;
    assert.equal(newest.items.length, 30);
    assert.equal(newest.items.at(-1).content, 'm34');
    assert.equal(newest.items[0].content, 'm5');
    const older = (await as.owner.get(`/v2/channels/conversations/${id}/messages?before=${newest.next_before}`)).json.data;
    assert.deepEqual(older.items.map((m) => m.content), ['m0', 'm1', 'm2', 'm3', 'm4']);
    assert.equal(older.next_before, null);
  });

  it('announces a contact message with its unread delta and raises the session total', async () => {
    const total = (await as.owner.get('/v2/profile/my-info')).json.data.unread_channels;
    // Recorded from before the write: the event may come before the answer does.
    const events = record(socket.owner, 'channel:conversation:mutation');
    const id = await contactWrites(channelId, 'new question');
    const payload = await until(() => events.seen.find((p) => p?.data?.conversationId === id));
    events.stop();
    assert.equal(payload.action, 'message');
    assert.equal(payload.data.unreadDelta, 1);
    assert.equal((await as.owner.get('/v2/profile/my-info')).json.data.unread_channels, total + 1);
    const row = await conversation('owner', id);
    assert.deepEqual([row.unread_count, row.last_message_preview, row.contact_name], [1, 'new question', `Contact ${contacts}`]);
  });

  it('marks read: the reader gets no delta (it lowered its own), the others get the negative count', async () => {
    const id = await contactWrites(channelId, 'one');
    await dev('/__dev/channels/contact-message', { channelId, contactId: `c${contacts}`, content: 'two' });
    const mine = nextEvent(socket.owner, 'channel:conversation:mutation', (p) => p?.action === 'read');
    const theirs = nextEvent(socket.noura, 'channel:conversation:mutation', (p) => p?.action === 'read');
    assert.equal((await as.owner.post(`/v2/channels/conversations/${id}/mark-read`, {})).status, 200);
    assert.equal((await mine).data.unreadDelta, 0);
    assert.equal((await theirs).data.unreadDelta, -2);
    assert.equal((await conversation('owner', id)).unread_count, 0);
  });

  it('replies under the chosen role, and the network receives exactly that', async () => {
    const id = await contactWrites(channelId, 'need a lawyer');
    const options = (await as.noura.get(`/v2/channels/conversations/${id}/sender-options`)).json.data;
    assert.equal(options.default_name, 'مكتب العدالة للمحاماة');
    assert.equal(options.current_role_id, null);
    const role = options.roles.find((r) => r.name === 'منسقو القضايا');
    assert.ok(role, JSON.stringify(options.roles));
    assert.equal((await as.noura.post(`/v2/channels/conversations/${id}/sender-pref`, { role_id: role.id })).json.data.current_role_id, role.id);
    const sent = await as.noura.post(`/v2/channels/conversations/${id}/messages`, { content: 'We will call you today.' });
    assert.equal(sent.status, 201, sent.text);
    assert.deepEqual(sent.json.data.real_sender, { member_name: 'نورة القحطاني', role_name: 'منسقو القضايا' });
    await as.noura.post(`/v2/channels/conversations/${id}/sender-pref`, { role_id: null });
    await as.noura.post(`/v2/channels/conversations/${id}/messages`, { content: 'Under the office name.' });
    const received = (await dev(`/__dev/channels/received?channelId=${channelId}`)).json.data.filter((m) => m.conversationId === id);
    assert.deepEqual(received.map((m) => [m.content, m.senderName, m.contactId]), [
      ['We will call you today.', 'منسقو القضايا', `c${contacts}`],
      ['Under the office name.', 'مكتب العدالة للمحاماة', `c${contacts}`],
    ]);
    // The owner's own preference is separate from Noura's.
    assert.equal((await as.owner.get(`/v2/channels/conversations/${id}/sender-options`)).json.data.current_role_id, null);
  });

  it('archives, unarchives, marks read and deletes in bulk with the unread deltas', async () => {
    const a = await contactWrites(channelId, 'a');
    const b = await contactWrites(channelId, 'b');
    const steps = [
      ['archive', [a, b, a], 2, -2],
      ['archive', [a], 0, null],
      ['unarchive', [a], 1, 1],
      ['mark_read', [a, b], 2, -1],
      ['delete', [a, b], 2, 0],
    ];
    for (const [action, ids, affected, delta] of steps) {
      const event = delta === null ? null : nextEvent(socket.owner, 'channel:conversation:mutation', (p) => p?.action === action);
      const r = await as.owner.post('/v2/channels/conversations/bulk', { action, conversation_ids: ids });
      assert.equal(r.status, 200, r.text);
      assert.equal(r.json.data.affected, affected, action);
      if (event) assert.equal((await event).data.unreadDelta, delta, action);
    }
    assert.equal(await conversation('owner', a), undefined);
    assert.equal(await conversation('owner', a, '&view=archived'), undefined);
  });

  it('brings an archived conversation back when the contact writes again', async () => {
    const id = await contactWrites(channelId, 'first');
    await as.owner.post('/v2/channels/conversations/bulk', { action: 'archive', conversation_ids: [id] });
    const event = nextEvent(socket.owner, 'channel:conversation:mutation', (p) => p?.data?.conversationId === id);
    await dev('/__dev/channels/contact-message', { channelId, contactId: `c${contacts}`, content: 'again' });
    assert.equal((await event).data.unreadDelta, 2);
    assert.equal((await conversation('owner', id)).archived_at, null);
  });

  it('makes one chat per conversation for threads, which each member who asks joins', async () => {
    const id = await contactWrites(channelId, 'start a thread from me');
    const first = await as.owner.post(`/v2/channels/conversations/${id}/materialize`, {});
    assert.equal(first.status, 201, first.text);
    const again = await as.noura.post(`/v2/channels/conversations/${id}/materialize`, {});
    assert.equal(again.json.data.chat_id, first.json.data.chat_id);
    assert.equal((await as.noura.get(`/v2/chats/${first.json.data.chat_id}`)).status, 200);
  });

  it('disconnecting a channel removes its conversations', async () => {
    const other = (await as.owner.post('/v2/channels/telegram', { bot_token: TOKEN(5), display_name: 'Short-lived' })).json.data.id;
    const id = await contactWrites(other, 'bye');
    assert.equal((await as.owner.delete(`/v2/channels/${other}`)).status, 200);
    assert.equal(await conversation('owner', id), undefined);
    assert.equal((await as.owner.get(`/v2/channels/conversations/${id}/messages`)).status, 404);
  });
});

describe('kind permissions', () => {
  const members = async (who, kind) => (await as[who].get(`/v2/channels/permissions?channel_kind=${kind}`)).json.data;
  it('lets the admin grant and revoke, lists the owner first, and keeps the owner', async () => {
    const team = (await as.emily.get('/v2/team/lookup')).json.data;
    const hannah = team.find((m) => m.name === 'Hannah Schmidt');
    assert.ok(hannah, 'Hannah is in the business office');
    assert.equal((await as.emily.post('/v2/channels/permissions', { channel_kind: 'telegram', member_id: hannah.id })).status, 200);
    let list = await members('emily', 'telegram');
    assert.equal(list[0].is_owner, true);
    assert.ok(list.some((m) => m.id === String(hannah.id)));
    assert.equal((await as.emily.delete('/v2/channels/permissions', { channel_kind: 'telegram', member_id: hannah.id })).status, 200);
    list = await members('emily', 'telegram');
    assert.ok(!list.some((m) => m.id === String(hannah.id)));
    const owner = list.find((m) => m.is_owner);
    const refused = await as.emily.delete('/v2/channels/permissions', { channel_kind: 'telegram', member_id: owner.id });
    assert.equal(refused.status, 422);
    assert.deepEqual(fieldsOf(refused), ['member_id']);
  });

  it('refuses changes from a member without the module admin right', async () => {
    const r = await as.james.post('/v2/channels/permissions', { channel_kind: 'email', member_id: '1' });
    assert.equal(r.status, 403);
    assert.deepEqual(fieldsOf(r), ['permission']);
  });
});
