import { describe, expect, it } from 'vitest';
import { ME, OTHER, chat, msg } from '../../test/fixtures';
import { chatTypeOf, chatTypeOfEvent, conversationKindOf, conversationTitle, kindOfEvent } from './kinds';
import { nameColor } from '../../foundation/ui/nameColor';
import { normaliseRealtimeMessage, lastMessageOf } from './normalise';
import { byLastMessage, contactsDividerIndex, groupsByCategory } from './order';
import { attachmentName, firstUnreadMessage, isEdited, isImageAttachment, isUnreadFor } from './timeline';
import type { ChatMessage } from './types';

describe('NameColor', () => {
  // Expected hues worked out separately (32-bit shift, full-precision add and subtract).
  it.each([
    ['', 0],
    ['A', 65],
    ['AB', 281],
    ['Mohammed Al-Rashid', 125],
    ['محمد العتيبي', 104],
    ['Sarah Johnson-Whitfield Partners LLC', 45],
    ['😀x', 229],
  ])('%j → hue %i', (name, hue) => {
    expect(nameColor(name)).toBe(`hsl(${hue}, 70%, 40%)`);
  });
});

describe('kinds', () => {
  it.each([
    ['private', chat('1'), 'chat', 'private'],
    ['team group', chat('1', { is_group: true }), 'groups', 'group'],
    ['case conversation', chat('1', { is_group: true, case_id: '4' }), 'cases', 'case'],
    ['thread of a group', chat('1', { chat_id: '2' }), 'group-threads', 'group'],
    ['thread of a case', chat('1', { chat_id: '2', case_id: 4 }), 'cases-threads', 'case'],
  ])('%s', (_name, conversation, type, kind) => {
    expect(chatTypeOf(conversation)).toBe(type);
    expect(conversationKindOf(conversation)).toBe(kind);
  });

  it.each([
    [{ isGroup: false }, 'chat', 'private'],
    [{ isGroup: true }, 'groups', 'group'],
    [{ isGroup: true, caseId: 3 }, 'cases', 'case'],
    [{ isGroup: true, threadId: 't' }, 'group-threads', 'group'],
    [{ isGroup: true, caseId: '3', threadId: 't' }, 'cases-threads', 'case'],
  ])('event %j', (event, type, kind) => {
    expect(chatTypeOfEvent(event)).toBe(type);
    expect(kindOfEvent(event)).toBe(kind);
  });

  it('an empty name is "Not Set"', () => {
    expect(conversationTitle(chat('1', { name: '' }))).toBe('Not Set');
    expect(conversationTitle(chat('1', { name: 'Legal team' }))).toBe('Legal team');
  });
});

describe('list order', () => {
  it('newest last_message_at first, those without after all others in server order', () => {
    const list = [chat('none1'), chat('old', { last_message_at: '2026-01-01T00:00:00Z' }), chat('none2', { last_message_at: null }), chat('new', { last_message_at: '2026-02-01T00:00:00Z' })];
    const ordered = byLastMessage(list);
    expect(ordered.map((item) => item.id)).toEqual(['new', 'old', 'none1', 'none2']);
  });

  it('the Contacts divider precedes the first conversation without last_message', () => {
    const ordered = [chat('a', { last_message: { id: '1' } }), chat('b', { last_message: { id: '2' } }), chat('c')];
    expect(contactsDividerIndex(ordered)).toBe(2);
    expect(contactsDividerIndex(ordered.slice(0, 2))).toBe(-1);
  });

  it('groups without category come first, then each category in order; an unknown category counts as none', () => {
    const labels = [{ id: 'L2', order: 1 }, { id: 'L1', order: 0 }];
    const groups = [chat('x', { order: 2, chat_label: { id: 'L1' } }), chat('y', { order: 1 }), chat('z', { order: 0, chat_label: { id: 'gone' } }), chat('w', { order: 3, chat_label: { id: 'L1' } })];
    expect(groupsByCategory(groups, labels).map((section) => [section.label?.id ?? null, section.groups.map((group) => group.id)])).toEqual([
      [null, ['z', 'y']],
      ['L1', ['x', 'w']],
      ['L2', []],
    ]);
  });
});

describe('messages', () => {
  const unread = (id: string): ChatMessage => msg(id, { receipts: [{ id: ME, read_at: null }] });
  const read = (id: string): ChatMessage => msg(id, { receipts: [{ id: ME, read_at: '2026-01-01T00:00:00Z' }] });
  const own = (id: string): ChatMessage => msg(id, { sender_id: ME, receipts: [{ id: OTHER, read_at: null }] });
  const noReceipt = (id: string): ChatMessage => msg(id, { receipts: [] });

  it.each<[string, ChatMessage[], string | undefined]>([
    ['after the newest read message', [read('1'), unread('2'), unread('3')], '2'],
    ['after my own message', [unread('1'), own('2'), unread('3')], '3'],
    ['a message without my receipt counts as read', [noReceipt('1'), unread('2')], '2'],
    ['none when the newest is read', [unread('1'), read('2')], undefined],
    ['none when the newest is mine', [unread('1'), own('2')], undefined],
    ['none when every loaded message is unread', [unread('1'), unread('2')], undefined],
    ['none in an empty timeline', [], undefined],
  ])('first unread message: %s', (_name, list, expected) => {
    expect(firstUnreadMessage(list, ME)?.id).toBe(expected);
  });

  it.each([
    ['unread for me', unread('1'), true],
    ['read', read('1'), false],
    ['mine', own('1'), false],
    ['no receipt for me', noReceipt('1'), false],
  ])('%s', (_name, message, expected) => {
    expect(isUnreadFor(message, ME)).toBe(expected);
  });

  it.each([
    [{ created_at: 'a', updated_at: 'b' }, true],
    [{ created_at: 'a', updated_at: 'a' }, false],
    [{ created_at: 'a' }, false],
    [{ created_at: 'a', updated_at: '' }, false],
  ])('edited %j → %s', (times, edited) => {
    expect(isEdited(times)).toBe(edited);
  });

  it.each([
    [{ path: '/files/scan.PNG' }, true],
    [{ path: '/files/photo.jpeg' }, true],
    [{ path: '/files/a.svg' }, true],
    [{ path: '/files/photo.heic' }, false],
    [{ path: '/files/report.pdf' }, false],
    [{ name: 'local.heic', type: 'image/heic', size: 1 }, true],
    [{ name: 'notes.txt', type: 'text/plain', size: 1 }, false],
  ])('image attachment %j → %s', (attachment, image) => {
    expect(isImageAttachment(attachment)).toBe(image);
  });

  it('a stored file is named by its last path segment', () => {
    expect(attachmentName({ path: 'https://h/storage/1/%D8%B9%D9%82%D8%AF.pdf' })).toBe('عقد.pdf');
  });
});

describe('normaliseRealtimeMessage', () => {
  const payload = (message: Record<string, unknown>, extra: Record<string, unknown> = {}) => ({ chatId: 12, isGroup: true, tempMessageId: 'temp_1_x', message, ...extra });

  it('stringifies ids, takes text over content and copies created_at into updated_at', () => {
    const result = normaliseRealtimeMessage(payload({ id: 5, sender_id: 9, text: 'from text', content: 'from content', created_at: 't1', updated_at: 't9', sender: { user: { name: 'Nora', email: 'n@x' } } }));
    expect(result).toMatchObject({ id: '5', chat_id: '12', sender_id: '9', content: 'from text', created_at: 't1', updated_at: 't1', sender: { id: '9', name: 'Nora', email: 'n@x' }, temp_id: 'temp_1_x', receipts: [], attachments: [] });
  });

  it.each([
    [{ content: 'only content' }, 'only content'],
    [{}, ''],
  ])('content of %j is %j', (message, content) => {
    expect(normaliseRealtimeMessage(payload({ id: 1, ...message })).content).toBe(content);
  });

  it('falls back to the sender name, then the empty string', () => {
    expect(normaliseRealtimeMessage(payload({ id: 1, sender_id: 2, sender: { name: 'Plain' } })).sender).toEqual({ id: '2', name: 'Plain', email: '' });
    expect(normaliseRealtimeMessage(payload({ id: 1, sender_id: 2 })).sender).toEqual({ id: '2', name: '', email: '' });
  });

  it('thread events keep checklists, and have no sender without sender_id', () => {
    const items = [{ title: 'Call court', is_completed: false }];
    const result = normaliseRealtimeMessage(payload({ id: 1, checklist_items: items }, { threadId: 77 }), 'thread');
    expect(result).toMatchObject({ thread_id: '77', chat_id: '12', checklist_items: items, sender: null });
  });

  it('no tempMessageId means no temp_id', () => {
    expect('temp_id' in normaliseRealtimeMessage({ chatId: 1, message: { id: 1 } })).toBe(false);
  });

  it('the last message carries text, else content', () => {
    const raw = { id: 3, text: 'T', content: 'C', created_at: 't', sender_id: 4, message_type: 'text' };
    expect(lastMessageOf(normaliseRealtimeMessage(payload(raw)), raw)).toMatchObject({ id: '3', content: 'T', created_at: 't', sender_id: '4', message_type: 'text', metadata: null });
  });
});
