// Task threads: the task record behind the task view, checklist changes on
// thread messages with the update every other member receives, moving items
// between a task's checklists, and the "Task" module permissions.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { signIn } from '../lib/session.mjs';
import { chatByName, connectAs, nextEvent } from '../lib/chat.mjs';
import { sendInThread, threadByName } from '../lib/threads.mjs';

let server;
const as = {};
const socket = {};
const opened = [];
let memo;     // the seeded task thread of the Nour case
let general;

before(async () => {
  server = await startDevserver();
  for (const key of ['owner', 'member', 'reem']) {
    as[key] = await signIn(server.base, `${key}@demo.test`, { workspaceType: 'legal' });
    socket[key] = await connectAs(server.base, as[key], opened);
  }
  const caseChat = await chatByName(as.owner, 'type=case', 'قضية شركة النور ضد مؤسسة الأفق');
  memo = await threadByName(as.owner, caseChat.id, 'إعداد مذكرة الدفاع');
  general = await chatByName(as.owner, 'is_group=true&type=team', 'الفريق العام');
});
after(async () => {
  for (const s of opened) s.close();
  await server?.stop();
});

const checklistMessage = async () => (await as.member.get(`/v2/threads/${memo.id}/messages/cursor`)).json.data.find((m) => m.checklist_items.length);
const patch = (who, body) => as[who].patch('/v2/tasks/checklist-groups', body);

describe('GET /tasks/{id}', () => {
  it('answers the task with owner, assignees, checklists and progress', async () => {
    const r = await as.member.get(`/v2/tasks/${memo.task_id}`);
    assert.equal(r.status, 200);
    const t = r.json.data;
    assert.equal(t.name, 'إعداد مذكرة الدفاع');
    assert.equal(t.status, 'in_progress');
    assert.equal(t.owner.name, 'خالد المنصور');
    assert.deepEqual(t.assignees.map((a) => a.name).sort(), ['سارة العتيبي', 'محمد الشهري'].sort());
    assert.equal(t.thread.id, memo.id);
    assert.deepEqual(t.checklist_progress, { completed: 2, total: 4 });
  });

  const refusals = [
    ['a member without the Task module', 'reem', () => memo.task_id],
    ['an unknown task', 'owner', () => '999999'],
  ];
  for (const [name, who, id] of refusals) {
    it(`answers not found for ${name}`, async () => {
      const r = await as[who].get(`/v2/tasks/${id()}`);
      assert.equal(r.status, 404);
      assert.equal(r.json.fields[0].code, 'ERT_0001');
    });
  }
});

describe('PATCH /tasks/checklist-groups', () => {
  // Each change, then what the other member sees in "thread:message:checklist:updated".
  const changes = [
    {
      name: 'tick',
      body: (m) => ({ checklist_items_to_update: [{ id: m.checklist_items[2].id, title: m.checklist_items[2].title, is_completed: true, message_id: m.id }] }),
      check: (items, m) => assert.equal(items.find((i) => i.id === m.checklist_items[2].id).is_completed, true),
    },
    {
      name: 'retitle',
      body: (m) => ({ checklist_items_to_update: [{ id: m.checklist_items[3].id, title: 'محضر الجلسة الثانية', is_completed: false, message_id: m.id }] }),
      check: (items, m) => assert.equal(items.find((i) => i.id === m.checklist_items[3].id).title, 'محضر الجلسة الثانية'),
    },
    {
      name: 'rename',
      body: () => ({ name: 'مستندات المذكرة' }),
      check: (items) => assert.ok(items.every((i) => i.checklist_group_name === 'مستندات المذكرة')),
    },
    {
      name: 'add',
      body: () => ({ checklist_items_to_add: [{ title: 'توكيل الموكل', is_moved: false, is_completed: false }] }),
      check: (items, m, response) => {
        assert.equal(response.data[0].title, 'توكيل الموكل');
        assert.equal(items.at(-1).id, response.data[0].id);
      },
    },
    {
      name: 'delete',
      body: (m) => ({ checklist_items_to_delete: [m.checklist_items[0].id] }),
      check: (items, m) => assert.ok(!items.some((i) => i.id === m.checklist_items[0].id)),
    },
  ];
  for (const c of changes) {
    it(`${c.name}: saved, and the other member's timeline gets the items`, async () => {
      const m = await checklistMessage();
      const group = m.checklist_items[0].checklist_group_id;
      const seen = nextEvent(socket.owner, 'thread:message:checklist:updated', (p) => p.message_id === m.id);
      const r = await patch('member', { group_id: group, message_id: m.id, ...c.body(m) });
      assert.equal(r.status, 200, r.text);
      const event = await seen;
      assert.equal(event.thread_id, memo.id);
      c.check(event.message.checklist_items, m, r.json);
      c.check((await checklistMessage()).checklist_items, m, r.json);
    });
  }

  const refusals = [
    ['a member who cannot see the task', 'reem', (m) => ({ group_id: m.checklist_items[0].checklist_group_id, name: 'x' }), 404, 'ERT_0001'],
    ['an unknown checklist', 'member', () => ({ group_id: '999999', name: 'x' }), 404, 'ERB_0007'],
    ['an item of another task', 'member', async (m) => {
      const dues = await threadByName(as.owner, (await chatByName(as.owner, 'type=case', 'قضية عمالية - أحمد العمري')).id, 'حساب مستحقات نهاية الخدمة');
      const other = (await as.owner.get(`/v2/tasks/${dues.task_id}`)).json.data.checklist_groups[0].checklist_items[0];
      return { group_id: m.checklist_items[0].checklist_group_id, checklist_items_to_delete: [other.id] };
    }, 404, 'ERB_0007'],
    ['a message outside the task\'s thread', 'member', async (m) => {
      const plain = await threadByName(as.owner, general.id, 'ترتيبات دوام رمضان');
      const other = (await as.member.get(`/v2/threads/${plain.id}/messages/cursor`)).json.data[0];
      return { group_id: m.checklist_items[0].checklist_group_id, message_id: other.id, checklist_items_to_add: [{ title: 'x' }] };
    }, 422, 'ERCH_0007'],
    ['an empty title', 'member', (m) => ({ group_id: m.checklist_items[0].checklist_group_id, checklist_items_to_add: [{ title: ' ' }] }), 422, 'ERV_0002'],
    ['an empty name', 'member', (m) => ({ group_id: m.checklist_items[0].checklist_group_id, name: '' }), 422, 'ERV_0002'],
  ];
  for (const [name, who, body, status, code] of refusals) {
    it(`refuses ${name} and changes nothing`, async () => {
      const m = await checklistMessage();
      const r = await patch(who, await body(m));
      assert.equal(r.status, status, r.text);
      assert.equal(r.json.fields[0].code, code);
      assert.deepEqual((await checklistMessage()).checklist_items, m.checklist_items);
    });
  }
});

describe('checklists on thread messages', () => {
  it('a task thread message carries its checklist; items move to another checklist of the task', async () => {
    const seen = nextEvent(socket.owner, 'thread:message:new', (p) => p.threadId === memo.id && p.message.content === 'قائمة ثانية');
    const ack = await sendInThread(socket.member, memo.id, 'قائمة ثانية', { checklist: [{ title: 'أ', is_completed: false, is_moved: false }, { title: 'ب', is_completed: true, is_moved: false }] });
    assert.equal(ack.ok, true, JSON.stringify(ack));
    const second = (await seen).message;
    assert.deepEqual(second.checklist_items.map((i) => [i.title, i.is_completed]), [['أ', false], ['ب', true]]);
    const first = await checklistMessage();
    const target = first.checklist_items[0].checklist_group_id;
    const moved = nextEvent(socket.owner, 'thread:message:checklist:updated', (p) => p.message_id === second.id);
    const r = await as.member.post('/v2/tasks/checklist-groups/move', {
      source_group_id: second.checklist_items[0].checklist_group_id, group_id: target, checklist_ids: second.checklist_items.map((i) => i.id),
    });
    assert.equal(r.status, 200, r.text);
    const items = (await moved).message.checklist_items;
    assert.ok(items.every((i) => i.checklist_group_id === target && i.is_moved));
    const task = (await as.member.get(`/v2/tasks/${memo.task_id}`)).json.data;
    assert.ok(task.checklist_groups.find((g) => g.id === target).checklist_items.some((i) => i.title === 'أ'));
  });

  it('refuses a checklist outside task threads', async () => {
    const plain = await threadByName(as.owner, general.id, 'ترتيبات دوام رمضان');
    const ack = await sendInThread(socket.member, plain.id, 'قائمة', { checklist: [{ title: 'أ', is_completed: false, is_moved: false }] });
    assert.equal(ack.ok, false);
    assert.equal(ack.code, 'ERB_0002');
  });
});
