// The conversation REST routes against the seeded demo: lists per section,
// membership, the message cursor, categories and ordering, uploads and the
// composer's lookups.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { latestMail, signIn } from '../lib/session.mjs';
import { chatByName } from '../lib/chat.mjs';

let server;
let owner;
let member;
let reem;

before(async () => {
  server = await startDevserver();
  [owner, member, reem] = await Promise.all([
    signIn(server.base, 'owner@demo.test', { workspaceType: 'legal' }),
    signIn(server.base, 'member@demo.test', { workspaceType: 'legal' }),
    signIn(server.base, 'reem@demo.test', { workspaceType: 'legal' }),
  ]);
});
after(async () => server?.stop());

describe('GET /chats', () => {
  const sections = [
    { query: 'is_group=false', kinds: ['private'] },
    { query: 'is_group=true&type=team', kinds: ['group'] },
    { query: 'type=case', kinds: ['case'] },
    { query: 'type=all', kinds: ['private', 'group', 'case'] },
  ];
  let me;
  before(async () => { me = String((await member.get('/v2/profile/my-info')).json.data.member_id); });
  for (const { query, kinds } of sections) {
    it(`lists only ${kinds.join(', ')} for ${query}`, async () => {
      const r = await member.get(`/v2/chats?${query}`);
      assert.equal(r.status, 200);
      assert.deepEqual([...new Set(r.json.data.map((c) => c.type))].sort(), [...kinds].sort());
      assert.equal(r.json.meta.currentPage, 1);
      assert.ok(r.json.data.length > 0);
      for (const c of r.json.data) {
        assert.ok(c.participants.some((p) => p.workspace_member.id === me), `the caller takes part in ${c.name}`);
        for (const field of ['storage_space_id', 'online_participants', 'unread_count', 'un_read_mentions_count', 'order', 'has_threads', 'is_public'])
          assert.ok(field in c, `${field} in ${c.name}`);
      }
    });
  }

  it('puts private conversations with messages first and names them after the other member', async () => {
    const list = (await member.get('/v2/chats?is_group=false')).json.data;
    const firstEmpty = list.findIndex((c) => !c.last_message);
    assert.ok(firstEmpty > 0);
    assert.ok(list.slice(firstEmpty).every((c) => !c.last_message), 'contacts come last');
    const times = list.slice(0, firstEmpty).map((c) => c.last_message_at);
    assert.deepEqual(times, [...times].sort().reverse());
    assert.equal(list.length, 7, 'one per other member of the office');
  });

  it('orders team groups by order with their category', async () => {
    const list = (await member.get('/v2/chats?is_group=true&type=team')).json.data;
    assert.deepEqual(list.map((c) => c.order), [...list.map((c) => c.order)].sort((a, b) => a - b));
    assert.equal(list.find((c) => c.name === 'إدارة المكتب').chat_label.name, 'الإدارة');
    assert.equal(list.find((c) => c.name === 'إدارة المكتب').is_public, false);
    assert.ok(!list.some((c) => c.name === 'الموارد البشرية'), 'a private group of others is not listed');
  });

  it('pages with meta next/currentPage/lastPage and filters by search', async () => {
    const first = await member.get('/v2/chats?is_group=false&perPage=3&page=1');
    assert.equal(first.json.data.length, 3);
    assert.deepEqual([first.json.meta.currentPage, first.json.meta.lastPage, first.json.meta.next], [1, 3, 2]);
    const last = await member.get('/v2/chats?is_group=false&perPage=3&page=3');
    assert.equal(last.json.meta.next, undefined);
    const found = await member.get(`/v2/chats?is_group=false&search=${encodeURIComponent('نورة')}`);
    assert.deepEqual(found.json.data.map((c) => c.name), ['نورة القحطاني']);
  });

  const bad = [
    ['an unknown type', '/v2/chats?type=sms', 422],
    ['a non-boolean is_group', '/v2/chats?is_group=maybe', 422],
    ['a non-numeric page', '/v2/chats?page=x', 422],
  ];
  for (const [name, path, status] of bad) {
    it(`answers ${status} for ${name}`, async () => assert.equal((await member.get(path)).status, status));
  }
});

describe('GET /chats in an office of more than a hundred members', () => {
  let big;
  let boss;
  const invited = Array.from({ length: 105 }, (_, i) => `colleague-${i}@big.test`);
  before(async () => {
    big = await startDevserver();
    boss = await signIn(big.base, 'owner@demo.test', { workspaceType: 'legal' });
    for (let i = 0; i < invited.length; i += 50) {
      const r = await boss.post('/v2/team/invite', { emails: invited.slice(i, i + 50) });
      assert.equal(r.status, 201, r.text);
    }
    for (const email of invited) {
      const mail = await latestMail(big.base, email);
      const t = new URL(mail.link).searchParams.get('token');
      const v = await boss.post('/v2/team/verify', { t });
      assert.equal(v.status, 200, v.text);
    }
  });
  after(async () => big?.stop());

  it('answers the whole section when the client sends no paging', async () => {
    const r = await boss.get('/v2/chats?is_group=false');
    assert.equal(r.status, 200);
    const names = new Set(r.json.data.map((c) => c.name));
    for (const email of invited) assert.ok(names.has(email.split('@')[0]), `${email} listed`);
    assert.ok(r.json.data.length > invited.length);
    assert.equal(r.json.meta.total, r.json.data.length);
    assert.equal(r.json.meta.next, undefined);
  });

  it('still pages when asked', async () => {
    const r = await boss.get('/v2/chats?is_group=false&perPage=50&page=2');
    assert.equal(r.json.data.length, 50);
    assert.deepEqual([r.json.meta.currentPage, r.json.meta.next], [2, 3]);
  });
});

describe('membership', () => {
  let hr;
  before(async () => { hr = await chatByName(owner, 'is_group=true&type=team', 'الموارد البشرية'); });
  const routes = [
    ['details', (id) => `/v2/chats/${id}`],
    ['messages', (id) => `/v2/chats/${id}/messages/cursor?direction=up`],
    ['member lookup', (id) => `/v2/team/lookup?chatId=${id}`],
  ];
  for (const [name, path] of routes) {
    it(`refuses ${name} of a conversation the member is not in (403) and of an unknown one (404)`, async () => {
      assert.equal((await owner.get(path(hr.id))).status, 200);
      const refused = await member.get(path(hr.id));
      assert.equal(refused.status, 403);
      assert.equal(refused.json.code, 'ERZ_0001');
      assert.equal((await member.get(path(987654))).status, 404);
    });
  }
  it('refuses a conversation of another workspace', async () => {
    const business = await signIn(server.base, 'emily@demo.test', { workspaceType: 'business' });
    const general = await chatByName(business, 'is_group=true&type=team', 'General');
    const r = await member.get(`/v2/chats/${general.id}`);
    assert.equal(r.status, 404);
  });
});

describe('GET /chats/{id}/messages/cursor', () => {
  let chat;
  before(async () => { chat = await chatByName(member, 'is_group=true&type=team', 'الفريق العام'); });

  it('pages newest first up through the whole history without gaps', async () => {
    const seen = [];
    let cursor;
    let pages = 0;
    for (;;) {
      const q = cursor ? `direction=up&messageId=${cursor}` : 'direction=up';
      const r = await member.get(`/v2/chats/${chat.id}/messages/cursor?${q}`);
      const ids = r.json.data.map((m) => Number(m.id));
      assert.deepEqual(ids, [...ids].sort((a, b) => b - a), 'newest first');
      seen.push(...ids);
      pages += 1;
      if (!r.json.meta.has_more) break;
      assert.equal(ids.length, 30);
      cursor = ids.at(-1);
    }
    assert.ok(seen.length >= 5000, `${seen.length} messages`);
    assert.equal(new Set(seen).size, seen.length);
    assert.equal(pages, Math.ceil(seen.length / 30));
    // "down" from the oldest walks back to the newest end.
    const down = await member.get(`/v2/chats/${chat.id}/messages/cursor?direction=down&messageId=${seen.at(-1)}`);
    assert.deepEqual(down.json.data.map((m) => Number(m.id)), seen.slice(-31, -1));
    assert.equal(down.json.meta.has_more, true);
    const newest = await member.get(`/v2/chats/${chat.id}/messages/cursor?direction=down&messageId=${seen[0]}`);
    assert.deepEqual([newest.json.data, newest.json.meta.has_more], [[], false]);
  });

  it('gives every message its fields and system messages their metadata', async () => {
    const page = (await member.get(`/v2/chats/${chat.id}/messages/cursor`)).json.data;
    const system = page.find((m) => m.is_system_message);
    assert.equal(system.metadata.system_message_type, 'MEMBER_ADDED');
    assert.equal(system.sender, null);
    const text = page.find((m) => !m.is_system_message);
    for (const f of ['receipts', 'is_all_read', 'mentions', 'reply_to', 'forwarded_from', 'thread', 'attachments', 'reacts', 'updated_at'])
      assert.ok(f in text, f);
    assert.equal(text.receipts.length, chat.participants.length - 1);
    assert.ok(page.some((m) => m.forwarded_from?.chat?.case_id));
    assert.ok(page.some((m) => m.attachments.some((a) => a.mime_type === 'text/plain')));
  });

  const bad = [
    ['a direction other than up/down', 'direction=left', 422],
    ['a cursor from another conversation', 'direction=up&messageId=1', 404],
    ['a malformed cursor', 'direction=up&messageId=abc', 404],
  ];
  for (const [name, q, status] of bad) {
    it(`answers ${status} for ${name}`, async () => {
      assert.equal((await member.get(`/v2/chats/${chat.id}/messages/cursor?${q}`)).status, status);
    });
  }
});

describe('categories and order', () => {
  it('refuses members without the chat permissions', async () => {
    const cases = [
      ['POST', '/v2/chat-labels', { name: 'x' }],
      ['PATCH', '/v2/chat-labels/1', { name: 'x' }],
      ['DELETE', '/v2/chat-labels/1', {}],
      ['PATCH', '/v2/chat-labels/bulk/', { labels: [] }],
      ['PATCH', '/v2/chats/order/', { chats: [] }],
    ];
    for (const [method, path, body] of cases) {
      const r = await member.request(method, path, body);
      assert.equal(r.status, 403, `${method} ${path}`);
    }
  });

  it('creates, renames, reorders and deletes a category; groups keep living without it', async () => {
    const created = await owner.post('/v2/chat-labels', { name: 'التحكيم' });
    assert.equal(created.status, 201);
    const id = created.json.data.id;
    assert.equal((await owner.patch(`/v2/chat-labels/${id}`, { name: 'التحكيم الدولي' })).json.data.name, 'التحكيم الدولي');
    assert.equal((await member.get(`/v2/chat-labels/${id}`)).json.data.name, 'التحكيم الدولي');
    const labels = (await owner.get('/v2/chat-labels')).json.data;
    const reordered = [labels.at(-1), ...labels.slice(0, -1)].map((l, order) => ({ id: l.id, order }));
    assert.equal((await owner.patch('/v2/chat-labels/bulk/', { labels: reordered })).status, 200);
    assert.equal((await member.get('/v2/chat-labels')).json.data[0].id, id);

    const groups = (await owner.get('/v2/chats?is_group=true&type=team')).json.data;
    const moved = groups.at(-1);
    const order = [moved, ...groups.slice(0, -1)].map((g, i) => (g.id === moved.id ? { id: g.id, order: i, label_id: id } : { id: g.id, order: i }));
    assert.equal((await owner.patch('/v2/chats/order/', { chats: order })).status, 200);
    const after = (await owner.get('/v2/chats?is_group=true&type=team')).json.data;
    assert.equal(after[0].id, moved.id);
    assert.equal(after[0].chat_label.id, id);

    assert.equal((await owner.delete(`/v2/chat-labels/${id}`, {})).status, 200);
    assert.equal((await owner.get(`/v2/chat-labels/${id}`)).status, 404);
    const orphan = (await owner.get(`/v2/chats/${moved.id}`)).json.data;
    assert.equal(orphan.chat_label, null);
  });

  const bad = [
    ['an empty name', 'POST', '/v2/chat-labels', { name: '  ' }, 422],
    ['an unknown category', 'PATCH', '/v2/chat-labels/99999', { name: 'x' }, 404],
    ['a negative order', 'PATCH', '/v2/chat-labels/bulk/', { labels: [{ id: 1, order: -1 }] }, 422],
    ['a private chat in the group order', 'PATCH', '/v2/chats/order/', { chats: [{ id: 1, order: 0 }] }, 404],
    ['an unknown label for a group', 'PATCH', '/v2/chats/order/', { chats: [{ id: 32, order: 0, label_id: 999 }] }, 422],
  ];
  for (const [name, method, path, body, status] of bad) {
    it(`answers ${status} for ${name}`, async () => assert.equal((await owner.request(method, path, body)).status, status));
  }
});

describe('uploads', () => {
  // The per-file limit is 100 MiB; a small one here keeps the boundary cases quick (same code path).
  const limit = 1048576;
  let small;
  before(async () => { small = await startDevserver({ extraArgs: ['--max-file-size', String(limit), '--max-upload', String(3 * limit)] }); });
  after(async () => small?.stop());
  const upload = (session, spaceId, files, base = server.base) => {
    const form = new FormData();
    for (const f of files) form.append('files', new Blob([f.bytes], { type: f.type }), f.name);
    return fetch(`${base}/v2/storage-space/${spaceId}/files`, {
      method: 'POST', body: form,
      headers: { cookie: session.cookie, 'x-workspace-id': String(session.workspaceId), fingerprint: session.fingerprint },
    }).then(async (r) => ({ status: r.status, json: await r.json() }));
  };

  it('stores files and serves them back with their type and a safe name', async () => {
    const chat = await chatByName(member, 'is_group=false', 'خالد المنصور');
    const r = await upload(member, chat.storage_space_id, [
      { name: 'ملاحظات.txt', type: 'text/plain', bytes: 'سطر أول\nline two\n' },
      { name: '../../etc/evil:name.pdf', type: 'application/pdf', bytes: '%PDF-1.4\n' },
    ]);
    assert.equal(r.status, 201);
    const [txt, pdf] = r.json.data.files;
    assert.equal(pdf.name, 'evil_name.pdf');
    assert.match(pdf.path, /\/evil_name\.pdf$/);
    const served = await fetch(txt.path);
    assert.equal(served.headers.get('content-type'), 'text/plain; charset=utf-8');
    assert.match(served.headers.get('content-disposition'), /filename\*=UTF-8''%D9%85/);
    assert.equal(await served.text(), 'سطر أول\nline two\n');
    const asPdf = await fetch(pdf.path);
    assert.equal(asPdf.headers.get('content-type'), 'application/pdf');
    assert.equal(asPdf.headers.get('x-content-type-options'), 'nosniff');
  });

  const refusals = [
    { name: 'a type outside the list', files: [{ name: 'run.exe', type: 'application/x-msdownload', bytes: 'MZ' }], status: 422, code: 'ERF_0010' },
    { name: 'a type outside the list next to an allowed file', files: [{ name: 'a.png', type: 'image/png', bytes: 'x' }, { name: 'p.html', type: 'text/html', bytes: '<script>' }], status: 422, code: 'ERF_0010' },
    { name: 'no "files" part', files: [], status: 422, code: 'ERV_0002' },
  ];
  for (const c of refusals) {
    it(`refuses ${c.name}`, async () => {
      const chat = await chatByName(member, 'is_group=false', 'خالد المنصور');
      const r = await upload(member, chat.storage_space_id, c.files);
      assert.equal(r.status, c.status);
      assert.equal(r.json.code, c.code);
    });
  }

  it('accepts a file of exactly the limit and refuses one byte more, and a request over the upload limit', async () => {
    const session = await signIn(small.base, 'member@demo.test', { workspaceType: 'legal' });
    const chat = await chatByName(session, 'is_group=false', 'خالد المنصور');
    const cases = [
      { files: [{ name: 'max.pdf', type: 'application/pdf', bytes: new Uint8Array(limit) }], status: 201 },
      { files: [{ name: 'over.pdf', type: 'application/pdf', bytes: new Uint8Array(limit + 1) }], status: 413, code: 'ERF_0009' },
      { files: [1, 2, 3].map((n) => ({ name: `${n}.pdf`, type: 'application/pdf', bytes: new Uint8Array(limit) })), status: 413, code: 'ERF_0015' },
    ];
    for (const c of cases) {
      const r = await upload(session, chat.storage_space_id, c.files, small.base);
      assert.equal(r.status, c.status);
      if (c.code) assert.equal(r.json.code, c.code);
    }
  });

  it('refuses the storage of a conversation the member is not in, and unknown files', async () => {
    const hr = await chatByName(owner, 'is_group=true&type=team', 'الموارد البشرية');
    const r = await upload(member, hr.storage_space_id, [{ name: 'a.txt', type: 'text/plain', bytes: 'x' }]);
    assert.equal(r.status, 403);
    assert.equal((await upload(member, 999999, [{ name: 'a.txt', type: 'text/plain', bytes: 'x' }])).status, 404);
    for (const path of ['/v2/files/../../devserver.sqlite3/x', `/v2/files/${'0'.repeat(64)}/x.png`, '/v2/files/abc/x.png'])
      assert.equal((await fetch(server.base + path)).status, 404, path);
  });
});

describe('composer lookups', () => {
  it('lists members with their private conversation and chat roles, also per conversation', async () => {
    const all = (await member.get('/v2/team/lookup')).json.data;
    assert.equal(all.length, 8);
    const noura = all.find((m) => m.name === 'نورة القحطاني');
    assert.ok(noura.chat_id);
    assert.deepEqual(noura.role_system_chats.map((r) => r.order), [0, 1]);
    const chat = await chatByName(member, 'is_group=true&type=team', 'إدارة المكتب');
    const inChat = (await member.get(`/v2/team/lookup?chatId=${chat.id}`)).json.data;
    assert.equal(inChat.length, chat.participants.length);
  });

  it('lists chat roles by order', async () => {
    const roles = (await member.get('/v2/role-system-chats')).json.data;
    assert.deepEqual(roles.map((r) => r.order), [0, 1, 2]);
    assert.equal(typeof roles[0].permissions.manage_groups, 'boolean');
  });

  it('pages clients and cases with search, and checks the office role', async () => {
    const clients = await member.get(`/v2/dropdowns/workspace/clients?is_trashed=false&perPage=120&search=${encodeURIComponent('النور')}`);
    assert.deepEqual(clients.json.data.map((c) => [c.name, c.type]), [['شركة النور للتجارة', 'company']]);
    const cases = await member.get('/v2/dropdowns/workspace/cases?is_trashed=false&perPage=2&page=1');
    assert.equal(cases.json.data.length, 2);
    assert.equal(cases.json.meta.next, 2);
    assert.equal((await reem.get('/v2/dropdowns/workspace/cases')).status, 403, 'the secretary role has no cases');
  });

  it('offers recent conversations as forward targets', async () => {
    const recent = (await member.get('/v2/chats/recent')).json.data;
    assert.ok(recent.length > 3);
    assert.ok(recent.every((c) => ['private', 'group', 'case', 'thread'].includes(c.type)));
    // A thread names the conversation it lives in.
    assert.ok(recent.filter((c) => c.type === 'thread').every((c) => c.chat_id && c.chat_name));
    assert.equal((await member.get(`/v2/chats/recent?search=${encodeURIComponent('الفريق')}`)).json.data[0].name, 'الفريق العام');
  });
});
