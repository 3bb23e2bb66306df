// Threads against the seeded demo with several members connected: the lists
// and the inactivity rule, creating and managing threads with their
// permissions, slowmode, who may bring people in, and every thread event.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { signIn } from '../lib/session.mjs';
import { chatByName, connectAs, emitAck, nextEvent, record } from '../lib/chat.mjs';
import { activeNames, memberId, sendInThread, threadByName } from '../lib/threads.mjs';

let server;
const as = {};      // sessions by demo account
const socket = {};  // sockets by demo account
const opened = [];
let general;        // a public team group everyone is in
let caseChat;       // a case conversation of owner, sara and mohammed

before(async () => {
  server = await startDevserver();
  for (const key of ['owner', 'member', 'mohammed', 'noura', 'reem']) {
    as[key] = await signIn(server.base, `${key}@demo.test`, { workspaceType: 'legal' });
    socket[key] = await connectAs(server.base, as[key], opened);
  }
  general = await chatByName(as.owner, 'is_group=true&type=team', 'الفريق العام');
  caseChat = await chatByName(as.owner, 'type=case', 'قضية شركة النور ضد مؤسسة الأفق');
});
after(async () => {
  for (const s of opened) s.close();
  await server?.stop();
});

const create = (who, body) => as[who].post('/v2/threads', { chat_id: general.id, with_task: false, ...body });
async function newThread(who = 'owner', name = `نقاش ${Date.now()}`) {
  const r = await create(who, { name });
  assert.equal(r.status, 201, r.text);
  return r.json.data;
}

describe('thread lists', () => {
  it('the active list leaves out threads idle past their period; the browse list keeps them', async () => {
    const active = await activeNames(as.owner, general.id);
    assert.ok(active.includes('ترتيبات دوام رمضان'));
    assert.ok(!active.includes('حفل نهاية العام'));
    const idle = await threadByName(as.owner, general.id, 'حفل نهاية العام');
    assert.equal(idle.active_period_hours, 24);
    const parent = await chatByName(as.owner, 'is_group=true&type=team', 'الفريق العام');
    assert.equal(parent.has_threads, true);
    assert.equal((await chatByName(as.owner, 'is_group=true&type=team', 'الموارد البشرية')).has_threads, false);
  });

  it('a message brings an idle thread back with thread:activated', async () => {
    const idle = await threadByName(as.noura, general.id, 'حفل نهاية العام');
    const activated = nextEvent(socket.owner, 'thread:activated', (p) => p.threadId === idle.id);
    assert.equal((await sendInThread(socket.noura, idle.id, 'تم تأكيد الحجز')).ok, true);
    assert.deepEqual(await activated, { chatId: general.id, threadId: idle.id });
    assert.ok((await activeNames(as.owner, general.id)).includes('حفل نهاية العام'));
  });

  it('browses page by page with search', async () => {
    const cases = [
      { search: '', includes: 'ترتيبات دوام رمضان' },
      { search: 'رمضان', only: ['ترتيبات دوام رمضان'] },
      { search: 'no such thread', only: [] },
    ];
    for (const c of cases) {
      const r = await as.owner.get(`/v2/threads?chat_id=${general.id}&page=1&search=${encodeURIComponent(c.search)}`);
      assert.equal(r.status, 200);
      assert.equal(r.json.meta.currentPage, 1);
      const names = r.json.data.map((t) => t.name);
      if (c.only) assert.deepEqual(names, c.only, c.search);
      else assert.ok(names.includes(c.includes));
    }
  });

  it('answers details and both cursor directions', async () => {
    const memo = await threadByName(as.owner, caseChat.id, 'إعداد مذكرة الدفاع');
    const d = await as.owner.get(`/v2/threads/${memo.id}`);
    assert.equal(d.json.data.chat_id, caseChat.id);
    assert.equal(d.json.data.case_id, caseChat.case_id);
    assert.ok(d.json.data.task_id);
    const newest = (await as.owner.get(`/v2/threads/${memo.id}/messages/cursor?direction=up`)).json;
    assert.equal(newest.data.length, 3);
    assert.ok(newest.data.every((m) => m.thread_id === memo.id && m.chat_id === caseChat.id));
    const older = (await as.owner.get(`/v2/threads/${memo.id}/messages/cursor?direction=up&messageId=${newest.data[0].id}`)).json;
    assert.deepEqual(older.data.map((m) => m.id), newest.data.slice(1).map((m) => m.id));
    const newer = (await as.owner.get(`/v2/threads/${memo.id}/messages/cursor?direction=down&messageId=${newest.data[2].id}`)).json;
    assert.deepEqual(newer.data.map((m) => m.id), newest.data.slice(0, 2).map((m) => m.id));
    // Thread messages stay out of the parent's own timeline.
    const parentPage = (await as.owner.get(`/v2/chats/${caseChat.id}/messages/cursor`)).json.data;
    assert.ok(parentPage.every((m) => m.thread_id === null));
  });

  const refusals = [
    ['an unknown thread', 'owner', '/v2/threads/999999999', 404, 'ERCH_0008'],
    ['a thread of a conversation the member is not in', 'reem', 'CASE_THREAD', 403, 'ERZ_0001'],
    ['the active list without chat_id', 'owner', '/v2/threads/active', 422, 'ERV_0002'],
  ];
  for (const [name, who, path, status, code] of refusals) {
    it(`refuses ${name}`, async () => {
      const target = path === 'CASE_THREAD' ? `/v2/threads/${(await threadByName(as.owner, caseChat.id, 'إعداد مذكرة الدفاع')).id}` : path;
      const r = await as[who].get(target);
      assert.equal(r.status, status);
      assert.equal(r.json.fields[0].code, code);
    });
  }
});

describe('creating a thread', () => {
  it('from a message: has_threads, the notice in the parent, thread:created, the message links to it', async () => {
    const root = (await as.owner.get(`/v2/chats/${general.id}/messages/cursor`)).json.data.find((m) => !m.is_system_message && !m.thread);
    const created = nextEvent(socket.member, 'thread:created', (p) => p.chatId === general.id);
    const notice = nextEvent(socket.member, 'chat:message:new', (p) => p.chatId === general.id && p.message.is_system_message);
    const r = await create('mohammed', { name: 'من رسالة', message_id: root.id });
    assert.equal(r.status, 201, r.text);
    const thread = r.json.data;
    assert.equal(thread.parent_message.id, root.id);
    assert.deepEqual((await created).threadId, thread.id);
    const meta = (await notice).message.metadata;
    assert.deepEqual(meta, { system_message_type: 'THREAD_CREATED', actor_name: 'محمد الشهري', actor_member_id: await memberId(as.mohammed), new_value: 'من رسالة', thread_id: thread.id });
    const linked = (await as.owner.get(`/v2/chats/${general.id}/messages/cursor`)).json.data.find((m) => m.id === root.id);
    assert.deepEqual(linked.thread, { id: thread.id, name: 'من رسالة', created_by: { id: await memberId(as.mohammed) } });
    const participants = thread.participants.map((p) => p.workspace_member.id);
    assert.ok(participants.includes(await memberId(as.mohammed)));
    const again = await create('owner', { name: 'مرة ثانية', message_id: root.id });
    assert.equal(again.status, 409);
    assert.equal(again.json.fields[0].code, 'ERCH_0006');
  });

  it('with a task and a first message', async () => {
    const firstNew = nextEvent(socket.member, 'thread:message:new', (p) => p.message.content === '<p>البداية</p>');
    const r = await create('owner', {
      name: 'مهمة جديدة', with_task: true,
      first_message: { content: '<p>البداية</p>', mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false, checklist: [{ title: 'البند الأول', is_completed: false, is_moved: false }, { title: '  ', is_completed: false, is_moved: false }] },
    });
    assert.equal(r.status, 201, r.text);
    assert.ok(r.json.data.task_id);
    const first = await firstNew;
    assert.equal(first.threadId, r.json.data.id);
    assert.deepEqual(first.message.checklist_items.map((i) => i.title), ['البند الأول']);
    assert.equal(r.json.data.last_message.content, '<p>البداية</p>');
  });

  const refusals = [
    ['a member without manage_threads', 'member', () => ({ name: 'x' }), 403, 'ERZ_0001'],
    ['a private conversation as parent', 'owner', async () => ({ name: 'x', chat_id: (await chatByName(as.owner, 'is_group=false', 'سارة العتيبي')).id }), 422, 'ERB_0002'],
    ['a message of another conversation', 'owner', async () => ({ name: 'x', message_id: (await as.owner.get(`/v2/chats/${caseChat.id}/messages/cursor`)).json.data[0].id }), 422, 'ERCH_0007'],
    ['an empty name', 'owner', () => ({ name: '   ' }), 422, 'ERV_0002'],
    ['a name over 400 bytes', 'owner', () => ({ name: 'س'.repeat(201) }), 422, 'ERV_0001'],
    ['a first message with nothing in it', 'owner', () => ({ name: 'x', first_message: { content: '' } }), 422, 'ERV_0002'],
  ];
  for (const [name, who, body, status, code] of refusals) {
    it(`refuses ${name} and leaves no thread behind`, async () => {
      const before = (await as.owner.get(`/v2/threads?chat_id=${general.id}`)).json.meta.total;
      const r = await create(who, await body());
      assert.equal(r.status, status, r.text);
      assert.equal(r.json.fields[0].code, code);
      assert.equal((await as.owner.get(`/v2/threads?chat_id=${general.id}`)).json.meta.total, before);
    });
  }
});

describe('managing a thread', () => {
  it('edits settings only for managers: its creator with manage_threads, or edit_delete_others_threads', async () => {
    const own = await newThread('mohammed');
    const cases = [
      { who: 'mohammed', status: 200, why: 'creator holding manage_threads' },
      { who: 'noura', status: 200, why: 'edit_delete_others_threads' },
      { who: 'owner', status: 200, why: 'workspace owner' },
      { who: 'member', status: 403, why: 'plain member' },
    ];
    const other = await newThread('owner');
    for (const c of cases) {
      const r = await as[c.who].patch(`/v2/threads/${own.id}`, { name: `اسم ${c.who}` });
      assert.equal(r.status, c.status, c.why);
    }
    assert.equal((await as.mohammed.patch(`/v2/threads/${other.id}`, { name: 'x' })).status, 403, 'manage_threads on another member\'s thread');
  });

  it('stores the settings, null slowmode for off, and sends thread:updated', async () => {
    const t = await newThread();
    const updated = nextEvent(socket.member, 'thread:updated', (p) => p.threadId === t.id);
    const r = await as.owner.patch(`/v2/threads/${t.id}`, { name: 'إعدادات', slowmode_seconds: 30, active_period_hours: 3, allow_mentions: false });
    assert.equal(r.status, 200);
    assert.deepEqual([r.json.data.name, r.json.data.slowmode_seconds, r.json.data.active_period_hours, r.json.data.allow_mentions], ['إعدادات', 30, 3, false]);
    await updated;
    const off = await as.owner.patch(`/v2/threads/${t.id}`, { slowmode_seconds: null });
    assert.equal(off.json.data.slowmode_seconds, null);
    const bad = await as.owner.patch(`/v2/threads/${t.id}`, { name: '', slowmode_seconds: 7, active_period_hours: 48, allow_mentions: 'yes' });
    assert.equal(bad.status, 422);
    assert.deepEqual(bad.json.fields.map((f) => f.field), ['name', 'slowmode_seconds', 'active_period_hours', 'allow_mentions']);
  });

  it('deletes for managers only; the thread is then not found', async () => {
    const t = await newThread('mohammed');
    assert.equal((await as.member.delete(`/v2/threads/${t.id}`, {})).status, 403);
    const updated = nextEvent(socket.member, 'thread:updated', (p) => p.threadId === t.id);
    assert.equal((await as.mohammed.delete(`/v2/threads/${t.id}`, {})).status, 200);
    await updated;
    const gone = await as.owner.get(`/v2/threads/${t.id}`);
    assert.equal(gone.status, 404);
    assert.equal(gone.json.fields[0].code, 'ERCH_0008');
  });

  it('deleting a task thread keeps the task and its checklist', async () => {
    const r = await create('owner', { name: 'مهمة تُحذف', with_task: true, first_message: { content: 'قائمة', checklist: [{ title: 'يبقى في المهمة', is_completed: false, is_moved: false }] } });
    const { id, task_id } = r.json.data;
    assert.equal((await as.owner.delete(`/v2/threads/${id}`, {})).status, 200);
    const task = (await as.owner.get(`/v2/tasks/${task_id}`)).json.data;
    assert.equal(task.thread_id, null);
    assert.deepEqual(task.checklist_groups.flatMap((g) => g.checklist_items.map((i) => i.title)), ['يبقى في المهمة']);
  });

  it('closes (thread:closed, out of the active list) and a message reopens it (thread:opened)', async () => {
    const t = await newThread();
    const closed = nextEvent(socket.member, 'thread:closed', (p) => p.threadId === t.id);
    assert.equal((await as.member.patch(`/v2/threads/${t.id}/close`, {})).status, 200);
    assert.deepEqual(await closed, { chatId: general.id, threadId: t.id });
    assert.ok(!(await activeNames(as.owner, general.id)).includes(t.name));
    const opened = nextEvent(socket.member, 'thread:opened', (p) => p.threadId === t.id);
    await sendInThread(socket.owner, t.id, 'نعيد فتحه');
    await opened;
    assert.ok((await activeNames(as.owner, general.id)).includes(t.name));
  });

  it('join and leave send the participant events; a task thread cannot be left', async () => {
    const t = await newThread();
    const sara = await memberId(as.member);
    const joined = nextEvent(socket.owner, 'thread:participant:joined', (p) => p.threadId === t.id);
    assert.equal((await as.member.post(`/v2/threads/${t.id}/join`, {})).status, 200);
    assert.deepEqual((await joined).members, [{ workspace_member_id: sara, name: 'سارة العتيبي' }]);
    const left = nextEvent(socket.owner, 'thread:participant:left', (p) => p.threadId === t.id);
    assert.equal((await as.member.post(`/v2/threads/${t.id}/leave`, {})).status, 200);
    assert.equal((await left).members[0].workspace_member_id, sara);
    const memo = await threadByName(as.member, caseChat.id, 'إعداد مذكرة الدفاع');
    const stay = await as.member.post(`/v2/threads/${memo.id}/leave`, {});
    assert.equal(stay.status, 422);
    assert.equal(stay.json.fields[0].code, 'ERB_0002');
  });

  it('removes a member for managers, with a notice in the thread', async () => {
    const t = await newThread('mohammed');
    await as.member.post(`/v2/threads/${t.id}/join`, {});
    const sara = await memberId(as.member);
    assert.equal((await as.reem.post(`/v2/threads/${t.id}/remove-member/${sara}`, {})).status, 403);
    const left = nextEvent(socket.owner, 'thread:participant:left', (p) => p.threadId === t.id);
    const notice = nextEvent(socket.owner, 'thread:message:new', (p) => p.threadId === t.id && p.message.is_system_message);
    assert.equal((await as.mohammed.post(`/v2/threads/${t.id}/remove-member/${sara}`, {})).status, 200);
    assert.equal((await left).members[0].workspace_member_id, sara);
    const { message } = await notice;
    assert.equal(message.metadata.system_message_type, 'THREAD_MEMBER_REMOVED');
    // drawn from its content, so it must have one naming both members
    assert.equal(message.content, `أزال ${message.metadata.actor_name} ${message.metadata.target_name} من السلسلة`);
    assert.equal(message.metadata.target_name, 'سارة العتيبي');
    const again = await as.mohammed.post(`/v2/threads/${t.id}/remove-member/${sara}`, {});
    assert.equal(again.status, 404);
  });

  it('converts to a task thread once, for members who may create tasks', async () => {
    const t = await newThread();
    assert.equal((await as.reem.post(`/v2/threads/${t.id}/create-task`, {})).status, 403);
    const updated = nextEvent(socket.member, 'thread:updated', (p) => p.threadId === t.id);
    const r = await as.member.post(`/v2/threads/${t.id}/create-task`, {});
    assert.equal(r.status, 200);
    await updated;
    const d = (await as.owner.get(`/v2/threads/${t.id}`)).json.data;
    assert.equal(d.task_id, r.json.data.task_id);
    assert.equal((await as.member.post(`/v2/threads/${t.id}/create-task`, {})).status, 422);
  });
});

describe('thread messages', () => {
  it('slowmode holds back members who may not manage the thread, never its managers', async () => {
    const alerts = await threadByName(as.owner, (await chatByName(as.owner, 'is_group=true&type=team', 'أخبار المحاكم')).id, 'تنبيهات الجلسات');
    assert.equal(alerts.slowmode_seconds, 60);
    const first = await sendInThread(socket.member, alerts.id, 'جلسة الاثنين');
    assert.equal(first.ok, true);
    const seen = record(socket.owner, 'thread:message:new');
    const second = await sendInThread(socket.member, alerts.id, 'وجلسة الثلاثاء');
    assert.equal(second.ok, false);
    assert.equal(second.code, 'ERR_0005');
    for (const n of [1, 2]) {
      // The owner's own messages are the markers: whatever the refused one sent arrived before them.
      const marker = nextEvent(socket.owner, 'thread:message:new', (p) => p.message.content === `تنبيه ${n}`);
      assert.equal((await sendInThread(socket.owner, alerts.id, `تنبيه ${n}`)).ok, true, 'the owner manages every thread');
      await marker;
    }
    assert.deepEqual(seen.stop().filter((p) => p.message.content === 'وجلسة الثلاثاء'), []);
  });

  it('mentions bring people in only where the thread allows it', async () => {
    const t = await newThread('owner');
    await as.owner.patch(`/v2/threads/${t.id}`, { allow_mentions: false });
    const reem = await memberId(as.reem);
    const quiet = record(socket.owner, 'thread:participant:joined');
    const marker = nextEvent(socket.owner, 'thread:message:new', (p) => p.threadId === t.id && p.message.content === '@ريم');
    const refused = await sendInThread(socket.member, t.id, '@ريم', { mentionedWorkspaceMembers: [reem] });
    assert.equal(refused.ok, true, 'the message itself goes through');
    await marker;  // sent after any joining the message caused
    assert.deepEqual(quiet.stop().filter((p) => p.threadId === t.id && p.members.some((m) => m.workspace_member_id === reem)), []);
    let page = (await as.owner.get(`/v2/threads/${t.id}/messages/cursor`)).json.data;
    assert.deepEqual(page[0].mentions, []);
    const joined = nextEvent(socket.owner, 'thread:participant:joined', (p) => p.threadId === t.id && p.members.some((m) => m.workspace_member_id === reem));
    await sendInThread(socket.owner, t.id, '@ريم', { mentionedWorkspaceMembers: [reem] });
    await joined;
    page = (await as.owner.get(`/v2/threads/${t.id}/messages/cursor`)).json.data;
    assert.deepEqual(page[0].mentions.map((m) => m.id), [reem]);
    const forReem = (await as.reem.get(`/v2/threads/${t.id}`)).json.data;
    assert.equal(forReem.un_read_mentions_count, 1);
  });

  it('counts unread per participant and reads against the parent id without moving the parent', async () => {
    const t = await newThread('owner');
    await as.member.post(`/v2/threads/${t.id}/join`, {});
    const parentBefore = (await chatByName(as.member, 'is_group=true&type=team', 'الفريق العام')).unread_count;
    const sectionCount = async () => (await as.member.get('/v2/profile/my-info')).json.data.unread_chats.unread_group_chats;
    const sectionBefore = await sectionCount();
    const sent = [];
    for (const n of [1, 2]) sent.push((await sendInThread(socket.owner, t.id, `جديد ${n}`)).data.id);
    assert.equal((await as.member.get(`/v2/threads/${t.id}`)).json.data.unread_count, 2);
    assert.equal(await sectionCount(), sectionBefore + 2, 'thread messages count in the parent\'s section');
    const ack = await emitAck(socket.member, 'chat:messages:read-all', { chatId: general.id, messageId: sent[1] });
    assert.equal(ack.ok, true);
    assert.equal((await as.member.get(`/v2/threads/${t.id}`)).json.data.unread_count, 0);
    assert.equal(await sectionCount(), sectionBefore);
    assert.equal((await chatByName(as.member, 'is_group=true&type=team', 'الفريق العام')).unread_count, parentBefore);
  });

  it('mark-all-read-by-type also reads the threads followed in that section', async () => {
    const consult = await chatByName(as.owner, 'is_group=true&type=team', 'الاستشارات القانونية');
    const trial = await threadByName(as.owner, consult.id, 'فترة التجربة');
    assert.equal(trial.unread_count, 2);
    assert.equal((await as.owner.patch('/v2/chats/mark-all-read-by-type', { chat_type: 'group' })).status, 200);
    const info = (await as.owner.get('/v2/profile/my-info')).json.data;
    assert.equal(info.unread_chats.unread_group_chats, 0);
    assert.equal((await as.owner.get(`/v2/threads/${trial.id}`)).json.data.unread_count, 0);
    const memo = await threadByName(as.owner, caseChat.id, 'إعداد مذكرة الدفاع');
    assert.equal(memo.unread_count, 1, 'case threads wait for the case section');
  });

  it('refuses a thread the sender cannot read and an unknown thread', async () => {
    const memo = await threadByName(as.owner, caseChat.id, 'إعداد مذكرة الدفاع');
    const cases = [[memo.id, 'ERZ_0001'], ['999999999', 'ERCH_0008'], [undefined, 'ERV_0002']];
    for (const [threadId, code] of cases) {
      const r = await sendInThread(socket.reem, threadId, 'x');
      assert.equal(r.ok, false);
      assert.equal(r.code, code, String(threadId));
    }
  });
});
