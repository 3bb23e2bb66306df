// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { filterFiles, MAX_ATTACHMENT_BYTES } from './attachments/filterFiles';
import { extractChecklist, extractMentions } from './markup/extract';
import { pasteAction } from './markup/paste';
import { atMentionSections, slashMentionSections } from './mentions/mentionItems';
import { buildOptimisticMessage } from './sending/optimisticMessage';

const words = (count: number) => Array.from({ length: count }, (_, index) => `w${index}`).join(' ');

describe('pasting plain text', () => {
  it.each([
    ['1000 words stay text', [words(1000)], 'text'],
    ['1001 words become a file', [words(1001)], 'file'],
    ['items are joined before counting', [words(600), words(401)], 'file'],
    ['one https address becomes a link', ['https://example.com/a?b=1'], 'link'],
    ['one http address with spaces around becomes a link', ['  http://example.com  '], 'link'],
    ['an address with other words stays text', ['see https://example.com'], 'text'],
    ['another scheme stays text', ['javascript:alert(1)'], 'text'],
    ['an ftp address stays text', ['ftp://example.com'], 'text'],
    ['a single plain word stays text', ['hello'], 'text'],
  ])('%s', (_case, items, kind) => {
    expect(pasteAction(items, 1700000000000).kind).toBe(kind);
  });

  it('names the text file by the time and keeps the text', async () => {
    const action = pasteAction([words(1001)], 1700000000123);
    if (action.kind !== 'file') throw new Error('expected a file');
    expect(action.file.name).toBe('pasted-text-1700000000123.txt');
    expect(action.file.type).toBe('text/plain');
    expect(await action.file.text()).toBe(words(1001));
  });

  it('keeps line breaks of plain text and gives the link its address', () => {
    expect(pasteAction(['a\nb', 'c'])).toEqual({ kind: 'text', text: 'a\nb\nc' });
    expect(pasteAction([' https://example.com/x '])).toEqual({ kind: 'link', url: 'https://example.com/x' });
  });
});

describe('filtering attached files', () => {
  const file = (type: string, size: number) => ({ type, size });
  it.each([
    ['an image, a program and a 150 MiB PDF', [file('image/png', 10), file('application/x-msdownload', 10), file('application/pdf', 150 * 1024 * 1024)], 1, 1, 1],
    ['exactly 100 MiB is allowed', [file('video/mp4', MAX_ATTACHMENT_BYTES)], 1, 0, 0],
    ['one byte more is too large', [file('video/mp4', MAX_ATTACHMENT_BYTES + 1)], 0, 0, 1],
    ['a file without a type is refused', [file('', 10)], 0, 1, 0],
    ['a wrong type is counted as such even when also too large', [file('application/zip', MAX_ATTACHMENT_BYTES * 2)], 0, 1, 0],
    ['upper-case types match', [file('IMAGE/JPEG', 10), file('text/plain', 0)], 2, 0, 0],
  ])('%s', (_case, files, accepted, wrongType, tooLarge) => {
    const batch = filterFiles(files);
    expect([batch.accepted.length, batch.wrongTypeCount, batch.tooLargeCount]).toEqual([accepted, wrongType, tooLarge]);
  });

  it('keeps the accepted files in the order given', () => {
    const a = file('image/png', 1);
    const b = file('application/pdf', 2);
    expect(filterFiles([a, file('x/y', 1), b]).accepted).toEqual([a, b]);
  });
});

const span = (char: string, type: string, id: string, label = 'x') =>
  `<span class="mention custom-mention" data-mention-suggestion-char="${char}" data-mention-type="${type}" data-label="${label}" data-id="${id}">${char}${label}</span>`;

describe('mention extraction', () => {
  it.each([
    ['nothing in plain markup', '<p>hello</p>', { members: [], roles: [], everyone: false, clients: [], cases: [] }],
    ['members in order, repeats kept', `<p>${span('@', 'member', '2')} ${span('@', 'member', '1')} ${span('@', 'member', '2')}</p>`, { members: ['2', '1', '2'], roles: [], everyone: false, clients: [], cases: [] }],
    [
      'every kind',
      `<p>${span('@', 'chatRole', 'r')}${span('@', 'everyone', 'everyone')}${span('/', 'client', 'c')}${span('/', 'case', 'k')}</p>`,
      { members: [], roles: ['r'], everyone: true, clients: ['c'], cases: ['k'] },
    ],
    ['a member type behind "/" is not a member mention', `<p>${span('/', 'member', '5')}</p>`, { members: [], roles: [], everyone: false, clients: [], cases: [] }],
    ['a client behind "@" is not a client mention', `<p>${span('@', 'client', '5')}</p>`, { members: [], roles: [], everyone: false, clients: [], cases: [] }],
    ['text that only looks like a mention counts for nothing', '<p>@everyone</p>', { members: [], roles: [], everyone: false, clients: [], cases: [] }],
  ])('%s', (_case, markup, expected) => {
    expect(extractMentions(markup)).toEqual(expected);
  });
});

describe('checklist extraction', () => {
  const item = (title: string, checked?: boolean) => `<li data-checklist-item="" data-checked="${checked ? 'true' : 'false'}"><label><input type="checkbox"><span></span></label><div><p>${title}</p></div></li>`;
  it.each([
    ['no checklist', '<p>hi</p>', []],
    [
      'items in document order with their ticked state',
      `<ul>${item('Draft', true)}${item('Send')}</ul><p>x</p><ul>${item('File')}</ul>`,
      [
        { title: 'Draft', is_completed: true, is_moved: false },
        { title: 'Send', is_completed: false, is_moved: false },
        { title: 'File', is_completed: false, is_moved: false },
      ],
    ],
    ['items without a title are dropped', `<ul>${item('   ')}${item('Keep')}</ul>`, [{ title: 'Keep', is_completed: false, is_moved: false }]],
  ])('%s', (_case, markup, expected) => {
    expect(extractChecklist(markup)).toEqual(expected);
  });
});

describe('mention menus', () => {
  const members = Array.from({ length: 7 }, (_, index) => ({ id: index + 1, name: `Sara Ali ${index + 1}` }));
  const roles = [
    { id: 'r2', name: 'Partners', color: '#f00', order: 2 },
    { id: 'r1', name: 'Paralegal', order: 1 },
  ];
  it.each([
    ['an empty query shows five members, everyone and the roles by order', '', [['members', 5], ['everyone', 1], ['roles', 2]], ['r1', 'r2']],
    ['white space in names is ignored', 'saraali3', [['members', 1]], []],
    ['matching is case-insensitive and finds everyone', 'EVERY', [['everyone', 1]], []],
    ['roles match by name', 'part', [['roles', 1]], ['r2']],
    ['no match leaves no section', 'zzz', [], []],
  ])('%s', (_case, query, shape, roleIds) => {
    const sections = atMentionSections(query, members, roles);
    expect(sections.map((section) => [section.key, section.items.length])).toEqual(shape);
    expect(sections.find((section) => section.key === 'roles')?.items.map((item) => item.id) ?? []).toEqual(roleIds);
  });

  it('names the case section by the kind of office and keeps the client type', () => {
    const clients = [{ id: 1, name: 'Acme', type: 'company' }];
    expect(slashMentionSections(clients, [{ id: 9, name: 'Case' }], false).map((section) => section.title)).toEqual(['CLIENTS', 'PROJECTS']);
    expect(slashMentionSections(clients, [], true)).toEqual([{ key: 'clients', title: 'CLIENTS', items: [{ type: 'client', id: '1', label: 'Acme', clientType: 'company' }] }]);
  });
});

describe('the optimistic message', () => {
  const author = { member_id: 7, display_name: 'Mona', name: 'mona.k', email: 'mona@example.com' };
  const now = new Date('2026-01-02T03:04:05.000Z');
  const reply = { id: '55', content: '<p>earlier</p>', sender: { id: '3', name: 'Omar' } };
  const checklistMarkup = '<ul><li data-checklist-item="" data-checked="true"><div><p>Call</p></div></li></ul>';

  it('a conversation message replying to someone, with a file', () => {
    const file = new File(['x'], 'a.pdf', { type: 'application/pdf' });
    expect(buildOptimisticMessage({ markup: '<p>hi</p>', files: [file], conversation: { id: 'c1' }, author, replyTo: reply, now })).toEqual({
      checklist_items: [],
      metadata: null,
      thread: null,
      id: '',
      chat_id: 'c1',
      sender_id: '7',
      content: '<p>hi</p>',
      message_type: 'text',
      is_all_read: false,
      created_at: '2026-01-02T03:04:05.000Z',
      updated_at: '',
      sender: { id: '7', name: 'Mona', email: 'mona@example.com' },
      receipts: [],
      reacts: [],
      mentions: [{ id: '3', name: 'Omar' }],
      attachments: [file],
      reply_to: reply,
    });
  });

  it.each([
    ['a task thread builds the checklist', { id: 't1', chat_id: 'c1', task_id: 'task9' }, [{ checklist_group_id: null, checklist_group_name: 'Checklist', is_completed: true, id: null, message_id: null, order: 0, is_moved: false, title: 'Call' }]],
    ['a thread without a task does not', { id: 't1', chat_id: 'c1' }, []],
  ])('%s', (_case, conversation, checklist) => {
    const message = buildOptimisticMessage({ markup: checklistMarkup, files: [], conversation, author: { member_id: 7, name: 'mona.k' }, replyTo: null, now });
    expect(message).toMatchObject({ chat_id: 'c1', thread_id: 't1', checklist_items: checklist, mentions: [], reply_to: null, sender: { id: '7', name: 'mona.k', email: '' } });
  });
});
