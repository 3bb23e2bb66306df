// The SMS inbox of linked phones: linking by the QR token through the phone simulator, incoming
// texts reaching only the members of their group, paging, read marks, recategorising and the
// office's classifier, contacts, devices, the workflow, group participants, and the records an
// SMS becomes.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { signIn } from '../lib/session.mjs';
import { connectAs, emitAck, nextEvent, record } from '../lib/chat.mjs';

let server;
const as = {};
const socket = {};
const opened = [];

const dev = async (path, body) => {
  const res = await fetch(`${server.base}/__dev/sms/${path}`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
  return { status: res.status, json: await res.json() };
};
const incoming = (message, extra = {}) => dev('incoming', { deviceId: 'demo-office-phone', from: '+966511110000', name: 'محكمة التنفيذ', message, ...extra });
const session = async (who) => (await as[who].get('/v2/profile/my-info')).json.data;
const unread = (s, category, withSender = false) => s.unread_sms_by_category.find((e) => e.category === category && e.with_sender === withSender)?.count;
const page = (who, query = '') => as[who].get(`/v2/sms-mobile-link${query}`);

before(async () => {
  server = await startDevserver();
  for (const key of ['owner', 'member', 'noura', 'reem', 'mohammed']) {
    as[key] = await signIn(server.base, `${key}@demo.test`, { workspaceType: 'legal' });
    socket[key] = await connectAs(server.base, as[key], opened);
  }
  as.business = await signIn(server.base, 'owner@demo.test', { workspaceType: 'business' });
});
after(async () => {
  for (const s of opened) s.close();
  await server?.stop();
});

describe('session fields', () => {
  it('give each member their groups and counts; the demo phone is linked with its workflow', async () => {
    const owner = await session('owner');
    assert.deepEqual(owner.sms_categories, ['ALL', 'TASK', 'APPOINTMENT', 'CODE_OTP']);
    assert.equal(owner.sms_is_mobile_linked, true);
    assert.equal(owner.sms_workflow.name, 'متابعة إشعارات المحاكم');
    assert.ok(unread(owner, 'ALL') > 0);
    assert.ok(unread(owner, 'ALL', true) < unread(owner, 'ALL'), 'the linked-contact counts are a subset');
    const member = await session('member');
    assert.deepEqual(member.sms_categories, ['TASK']);
    assert.deepEqual([...new Set(member.unread_sms_by_category.map((e) => e.category))], ['TASK']);
    assert.deepEqual((await session('reem')).sms_categories, [], 'no SMS permission, no groups');
  });
});

describe('refusals', () => {
  const cases = [
    ['the whole inbox to a member limited to tasks', 'member', 'GET', '/v2/sms-mobile-link', undefined, 403, 'ERZ_0001'],
    ['a group to a member without the permission', 'reem', 'GET', '/v2/sms-mobile-link?category=TASK', undefined, 403, 'ERZ_0001'],
    ['the inbox in a business office', 'business', 'GET', '/v2/sms-mobile-link/mobile-linked-devices', undefined, 403, 'ERZ_0001'],
    ['an unknown group', 'owner', 'GET', '/v2/sms-mobile-link?category=NEWS', undefined, 422, 'SMSMLI_0007'],
    ['sender ids that are not ids', 'owner', 'GET', '/v2/sms-mobile-link?sender_ids=1,x', undefined, 422, 'ERV_0001'],
    ['an unknown message', 'owner', 'PATCH', '/v2/sms-mobile-link/update-message-category', { messageId: '999999', category: 'TASK' }, 404, 'SMSMLI_0004'],
    ['an unknown category', 'owner', 'PATCH', '/v2/sms-mobile-link/update-message-category', { messageId: '1', category: 'NEWS' }, 422, 'SMSMLI_0007'],
    ['contact links to a limited member', 'member', 'PATCH', '/v2/sms-mobile-link/link-sender', { sender_id: '1' }, 403, 'ERZ_0001'],
    ['a default workflow', 'owner', 'PATCH', '/v2/sms-mobile-link/update-sms-workflow', { workflowId: '1' }, 404, 'ERWF_0001'],
    ['participants changed by a non-owner', 'noura', 'PATCH', '/v2/sms-mobile-link/permissions', { category: 'TASK', member_ids: [] }, 403, 'ERZ_0001'],
    ['a participant from another office', 'owner', 'PATCH', '/v2/sms-mobile-link/permissions', { category: 'TASK', member_ids: ['999999'] }, 422, 'ERV_0001'],
    ['an empty device name', 'owner', 'PATCH', '/v2/sms-mobile-link/1/update-device-info', { device_name: '   ' }, 422, 'ERV_0002'],
    ['stopping an unknown device', 'owner', 'PATCH', '/v2/sms-mobile-link/stop-sync-new-message', { is_native_platform: false, device_id: 'nope' }, 404, 'SMSMLI_0002'],
    ['a task from a message of another group', 'member', 'POST', '/v2/tasks', { name: 'x', sms_message_id: '1' }, 404, 'SMSMLI_0004'],
    ['an appointment without a time', 'owner', 'POST', '/v2/calendar-sessions', { title: 'x', starts_at: 'tomorrow' }, 422, 'ERV_0001'],
    ['"mark everything" given as text', 'owner', 'PATCH', '/v2/sms-mobile-link/mark-all-read-by-category', { mark_all_categories: 'true' }, 422, 'ERV_0001'],
    ['"mark everything" given as a number', 'owner', 'PATCH', '/v2/sms-mobile-link/mark-all-read-by-category', { category: 'TASK', mark_all_categories: 1 }, 422, 'ERV_0001'],
    ['"mark everything" given as a list', 'owner', 'PATCH', '/v2/sms-mobile-link/mark-all-read-by-category', { mark_all_categories: [] }, 422, 'ERV_0001'],
  ];
  for (const [name, who, method, path, body, status, code] of cases) {
    it(`refuses ${name}`, async () => {
      const r = await as[who].request(method, path, body);
      assert.equal(r.status, status, r.text);
      assert.equal(r.json.fields[0].code, code);
    });
  }
  it('refuses a link token that is unknown, and one used twice', async () => {
    assert.equal((await dev('link', { token: 'f'.repeat(64) })).json.fields[0].code, 'SMSMLI_0001');
  });
});

describe('linking a phone by its QR token', () => {
  it('answers "generate" with a fresh token on the asking socket only; the phone links once with it', async () => {
    const seenByNoura = record(socket.noura, 'sms:mobile-link:generated');
    const first = nextEvent(socket.owner, 'sms:mobile-link:generated');
    await emitAck(socket.owner, 'sms:mobile-link:generate');
    const { mobileLinkToken: a } = await first;
    const second = nextEvent(socket.owner, 'sms:mobile-link:generated');
    await emitAck(socket.owner, 'sms:mobile-link:generate');
    const { mobileLinkToken: b } = await second;
    assert.notEqual(a, b);
    assert.equal(seenByNoura.stop().length, 0);

    const verified = nextEvent(socket.member, 'sms:mobile-link:verify:success');
    const linked = await dev('link', { token: b, deviceId: 'pixel-8', deviceName: 'Pixel 8' });
    assert.equal(linked.status, 200);
    await verified;
    const again = await dev('link', { token: b, deviceId: 'pixel-9' });
    assert.equal(again.json.fields[0].code, 'SMSMLI_0001');
    const devices = (await as.owner.get('/v2/sms-mobile-link/mobile-linked-devices')).json.data;
    assert.ok(devices.some((d) => d.device_id === 'pixel-8' && d.is_online));
  });

  it('refuses "generate" to a member without the whole inbox', async () => {
    const reply = await emitAck(socket.member, 'sms:mobile-link:generate');
    assert.equal(reply.ok, false);
    assert.equal(reply.code, 'ERZ_0001');
  });

  it('tells the office when a phone goes offline and online', async () => {
    const off = nextEvent(socket.owner, 'sms:mobile-device:offline');
    await dev('presence', { deviceId: 'pixel-8', online: false });
    await off;
    const on = nextEvent(socket.owner, 'sms:mobile-device:online');
    await dev('presence', { deviceId: 'pixel-8', online: true });
    await on;
  });
});

describe('incoming texts', () => {
  it('reach the members of their group and the whole inbox, classified by the office rules', async () => {
    const forMember = nextEvent(socket.member, 'sms:mobile-link:new-message');
    const forOwner = nextEvent(socket.owner, 'sms:mobile-link:new-message');
    const apptOnly = record(socket.reem, 'sms:mobile-link:new-message');
    const before = unread(await session('member'), 'TASK');
    const r = await incoming('المحكمة: يرجى تقديم مذكرة الرد في الدعوى رقم 7712 خلال مدة خمسة أيام.');
    assert.equal(r.json.data.category, 'TASK');
    const event = await forMember;
    assert.equal(event.category, 'TASK');
    assert.equal(event.sender.name, 'محكمة التنفيذ');
    await forOwner;
    assert.equal(apptOnly.stop().length, 0, 'a member without the inbox hears nothing');
    assert.equal(unread(await session('member'), 'TASK'), before + 1);
    const top = (await page('member', '?category=TASK')).json.data[0];
    assert.equal(top.id, r.json.data.id);
    assert.equal(top.read, false);
  });

  const rules = [
    ['Your verification code is 384920', 'CODE_OTP'],
    ['رمز التحقق الخاص بك هو 5521', 'CODE_OTP'],
    ['Reminder: hearing scheduled on 12/07 at 10:30', 'APPOINTMENT'],
    ['تذكير بموعد الجلسة بتاريخ 20/07 الساعة 11:00', 'APPOINTMENT'],
    ['Please submit the signed power of attorney before Sunday', 'TASK'],
    ['تم قيد الدعوى رقم 8812001 لدى المحكمة العامة', 'CASE'],
    ['مرحبا، كيف حالك؟', 'UNCLASSIFIED'],
  ];
  for (const [text, category] of rules) {
    it(`auto-classify files "${text}" as ${category}`, async () => {
      const r = await incoming(text, { category: 'UNCLASSIFIED' });
      const classified = await as.owner.patch('/v2/sms-mobile-link/auto-classify-message', { messageId: r.json.data.id });
      assert.equal(classified.status, 200, classified.text);
      assert.equal(classified.json.data.category, category);
    });
  }

  it('pages newest first with has_more, older pages by messageId, and refreshes from a cursor', async () => {
    await dev('generate', { deviceId: 'demo-office-phone', count: 40, category: 'CODE_OTP' });
    const first = (await page('owner')).json;
    assert.equal(first.data.length, 30);
    assert.equal(first.meta.has_more, true);
    const ids = first.data.map((m) => Number(m.id));
    assert.deepEqual(ids, [...ids].sort((a, b) => b - a));
    const older = (await page('owner', `?messageId=${first.data.at(-1).id}`)).json;
    assert.ok(older.data.every((m) => Number(m.id) < ids.at(-1)));
    const refreshed = (await page('owner', `?from_message_id=${first.data.at(-1).id}`)).json;
    assert.equal(refreshed.data.length, 30);
    assert.equal(refreshed.meta.has_more, older.data.length > 0);
  });

  it('filters by linked contacts', async () => {
    const senders = (await as.owner.get('/v2/sms-mobile-link/senders')).json.data;
    const linked = senders.filter((s) => s.linked_at).map((s) => s.id);
    const list = (await page('owner', `?sender_ids=${linked.join(',')}`)).json.data;
    assert.ok(list.length > 0);
    assert.ok(list.every((m) => linked.includes(m.sender.id)));
  });
});

describe('reading and sorting', () => {
  it('marks up to a message over the connection and a whole group over REST', async () => {
    const r = await incoming('Please provide the court receipt today.');
    const reply = await emitAck(socket.mohammed, 'sms:messages:read-all-by-category', { smsMessageId: r.json.data.id, category: 'TASK' });
    assert.equal(reply.ok, true);
    assert.equal(unread(await session('mohammed'), 'TASK'), 0);
    assert.ok(unread(await session('mohammed'), 'APPOINTMENT') > 0);
    const all = await as.mohammed.patch('/v2/sms-mobile-link/mark-all-read-by-category', { mark_all_categories: true });
    assert.equal(all.status, 200);
    assert.equal(unread(await session('mohammed'), 'APPOINTMENT'), 0);
    const refused = await as.mohammed.patch('/v2/sms-mobile-link/mark-all-read-by-category', { category: 'ALL' });
    assert.equal(refused.status, 403);
  });

  it('recategorises once and refuses the same category again', async () => {
    const r = await incoming('hello there', { category: 'UNCLASSIFIED' });
    const moved = await as.owner.patch('/v2/sms-mobile-link/update-message-category', { messageId: r.json.data.id, category: 'APPOINTMENT' });
    assert.equal(moved.json.data.category, 'APPOINTMENT');
    const again = await as.owner.patch('/v2/sms-mobile-link/update-message-category', { messageId: r.json.data.id, category: 'APPOINTMENT' });
    assert.equal(again.status, 409);
    assert.equal(again.json.fields[0].code, 'SMSMLI_0005');
    const hidden = await as.member.patch('/v2/sms-mobile-link/update-message-category', { messageId: r.json.data.id, category: 'TASK' });
    assert.equal(hidden.status, 404, 'a task-only member cannot reach an appointment');
  });

  it('links and unlinks a sender', async () => {
    const sender = (await as.owner.get('/v2/sms-mobile-link/senders')).json.data.find((s) => !s.linked_at);
    const linked = await as.noura.patch('/v2/sms-mobile-link/link-sender', { sender_id: sender.id });
    assert.ok(linked.json.data.linked_at);
    const unlinked = await as.noura.patch('/v2/sms-mobile-link/unlink-sender', { sender_id: sender.id });
    assert.equal(unlinked.json.data.linked_at, null);
  });
});

describe('devices, workflow and participants', () => {
  it('renames a device and tells the office', async () => {
    const device = (await as.owner.get('/v2/sms-mobile-link/mobile-linked-devices')).json.data.find((d) => d.device_id === 'pixel-8');
    const told = nextEvent(socket.member, 'sms:mobile-link:update-device-info');
    const r = await as.owner.patch(`/v2/sms-mobile-link/${device.id}/update-device-info`, { device_name: 'هاتف الاستقبال' });
    assert.equal(r.status, 200);
    await told;
  });

  it('sets the workflow for every member', async () => {
    const workflows = (await as.owner.get('/v2/workflows')).json.data.filter((w) => !w.is_default);
    const told = nextEvent(socket.member, 'sms:mobile-link:update-sms-workflow');
    await as.owner.patch('/v2/sms-mobile-link/update-sms-workflow', { workflowId: workflows[1].id });
    assert.equal((await told).data.workflow.id, workflows[1].id);
    assert.equal((await session('member')).sms_workflow.id, workflows[1].id);
  });

  it('lets the owner change a group and the member sees it in the session', async () => {
    const before = (await as.owner.get('/v2/sms-mobile-link/permissions?category=CODE_OTP')).json.data;
    const member = (await session('member')).member_id;
    const r = await as.owner.patch('/v2/sms-mobile-link/permissions', { category: 'CODE_OTP', member_ids: [...before.map((p) => p.id), String(member)] });
    assert.equal(r.status, 200);
    assert.ok(r.json.data.some((p) => p.id === String(member) && p.online === true));
    assert.deepEqual((await session('member')).sms_categories, ['TASK', 'CODE_OTP']);
    await as.owner.patch('/v2/sms-mobile-link/permissions', { category: 'CODE_OTP', member_ids: before.map((p) => p.id) });
  });

  it('pauses a device over the connection; a paused phone uploads nothing until it is back online', async () => {
    const reply = await emitAck(socket.owner, 'sms:mobile-link:stop-temp-socket-sync-new-message', { device_id: 'pixel-8', is_native_platform: false });
    assert.equal(reply.ok, true);
    const refused = await dev('incoming', { deviceId: 'pixel-8', from: 'x', message: 'y' });
    assert.equal(refused.status, 409);
    await dev('presence', { deviceId: 'pixel-8', online: true });
    assert.equal((await dev('incoming', { deviceId: 'pixel-8', from: 'x', message: 'y' })).status, 201);
  });

  it('stops one device, then all; the office is told and the session says not linked', async () => {
    const told = nextEvent(socket.member, 'sms:mobile-link:stop-sync-new-message');
    await as.owner.patch('/v2/sms-mobile-link/stop-sync-new-message', { is_native_platform: false, device_id: 'pixel-8' });
    await told;
    assert.equal((await session('owner')).sms_is_mobile_linked, true);
    await as.owner.patch('/v2/sms-mobile-link/stop-sync-new-message', { is_native_platform: false });
    assert.equal((await session('owner')).sms_is_mobile_linked, false);
    assert.equal((await dev('incoming', { deviceId: 'pixel-8', from: 'x', message: 'y' })).status, 409);
  });
});

describe('records from an SMS', () => {
  it('creates a task, a case and an appointment linked to their messages, once each', async () => {
    const list = (await page('owner')).json.data;
    const task = list.find((m) => m.category === 'TASK' && !m.task);
    const made = await as.member.post('/v2/tasks', { name: 'متابعة الإشعار', sms_message_id: task.id });
    assert.equal(made.status, 201, made.text);
    const twice = await as.owner.post('/v2/tasks', { name: 'again', sms_message_id: task.id });
    assert.equal(twice.status, 409);
    const caseMsg = list.find((m) => m.category === 'CASE' && !m.case) ?? list.find((m) => !m.case);
    assert.equal((await as.owner.post('/v2/cases', { name: 'قضية جديدة', case_number: '8812001', sms_message_id: caseMsg.id })).status, 201);
    const appt = list.find((m) => m.category === 'APPOINTMENT' && !m.calendar_session);
    const event = await as.owner.post('/v2/calendar-sessions', { title: 'جلسة', starts_at: '2026-12-20T09:00:00.000Z', sms_message_id: appt.id });
    assert.equal(event.status, 201);
    const after = new Map((await page('owner')).json.data.map((m) => [m.id, m]));
    assert.equal(after.get(task.id).task.id, made.json.data.id);
    assert.ok(after.get(caseMsg.id).case.id);
    assert.equal(after.get(appt.id).calendar_session.id, event.json.data.id);
    const view = await as.owner.get(`/v2/calendar-sessions/${event.json.data.id}`);
    assert.equal(view.json.data.title, 'جلسة');
    assert.equal((await as.business.get(`/v2/calendar-sessions/${event.json.data.id}`)).status, 404, 'another office does not see it');
  });
});
