import { describe, expect, it } from 'vitest';
import { ME, chat } from '../../../test/fixtures';
import type { Conversation } from '../types';
import * as edits from './listEdits';

describe('bump', () => {
  const last = { id: '50', content: 'hi', created_at: '2026-03-01T10:00:00Z' };
  it.each([
    ['from someone else', { mentionsMe: false, fromMe: false }, 3, 1],
    ['from someone else, mentioning me', { mentionsMe: true, fromMe: false }, 3, 2],
    ['from me', { mentionsMe: false, fromMe: true }, 2, 1],
  ])('%s', (_name, flags, unread, mentions) => {
    const [bumped, other] = edits.mapConversationEntry([chat('1', { unread_count: 2, un_read_mentions_count: 1 }), chat('2')], edits.bump('1', { lastMessage: last, ...flags, now: 'now' }));
    expect(bumped).toMatchObject({ last_message: last, last_message_at: last.created_at, updated_at: 'now', unread_count: unread, un_read_mentions_count: mentions });
    expect(other).toEqual(chat('2'));
  });
});

describe('mapConversationEntry', () => {
  const fn = edits.setHasThreads('1');
  it.each<[string, unknown, unknown]>([
    ['a plain list', [chat('1'), chat('2')], [chat('1', { has_threads: true }), chat('2')]],
    ['an object with data', { data: [chat('1')], message: 'ok' }, { data: [chat('1', { has_threads: true })], message: 'ok' }],
    ['paged data', { pages: [{ data: [chat('2')] }, { data: [chat(1 as unknown as string)] }], pageParams: [1, 2] }, { pages: [{ data: [chat('2')] }, { data: [chat(1 as unknown as string, { has_threads: true })] }], pageParams: [1, 2] }],
    ['one record', chat('1'), chat('1', { has_threads: true })],
    ['nothing', undefined, undefined],
  ])('edits %s', (_name, entry, expected) => {
    expect(edits.mapConversationEntry(entry, fn)).toEqual(expected);
  });

  it('answers the same value when nothing matched', () => {
    const entry = { data: [chat('2')] };
    expect(edits.mapConversationEntry(entry, fn)).toBe(entry);
  });
});

describe('counts', () => {
  it('sets a count and tells how far it went down', () => {
    const { fn, drop } = edits.setCount('1', 'unread_count', 1);
    const [edited] = edits.mapConversationEntry([chat('1', { unread_count: 4 })], fn);
    expect(edited.unread_count).toBe(1);
    expect(drop()).toBe(3);
  });
});

describe('participants', () => {
  const withMembers = (): Conversation => chat('1', { participants: [{ workspace_member: { id: '5', user: { name: 'Five' } }, chat_id: '1' }] });
  const memberIds = (conversation: Conversation) => conversation.participants?.map((participant) => participant.workspace_member?.id);

  it('adds members not yet present, once each', () => {
    const added = edits.addParticipants('1', [{ workspace_member_id: 5, name: 'Five' }, { workspace_member_id: '6', name: 'Six' }, { workspace_member_id: '6', name: 'Six' }])(withMembers());
    expect(memberIds(added)).toEqual(['5', '6']);
    expect(added.participants?.[1]).toEqual({ workspace_member: { id: '6', user: { name: 'Six' } }, chat_id: '' });
  });

  it('removes the listed members', () => {
    expect(memberIds(edits.removeParticipants('1', [{ workspace_member_id: '5' }])(withMembers()))).toEqual([]);
  });

  it('leaves other conversations alone', () => {
    const other = chat('2');
    expect(edits.addParticipants('1', [{ workspace_member_id: '6' }])(other)).toBe(other);
  });
});

describe('presence', () => {
  const entry = { memberId: '5', memberName: 'Five', userId: '55' };
  it('an online event twice leaves one entry', () => {
    const once = edits.addPresence(entry)(chat('1'));
    expect(edits.addPresence({ ...entry })(once).online_participants).toEqual([entry]);
  });

  it('offline drops by user id; an absent user changes nothing', () => {
    const online = chat('1', { online_participants: [entry] });
    expect(edits.removePresence(55)(online).online_participants).toEqual([]);
    expect(edits.removePresence('99')(online)).toBe(online);
    const without = chat('2');
    expect(edits.removePresence('55')(without)).toBe(without);
  });

  it.each([
    ['the other member is online', chat('1', { participants: [{ workspace_member: { id: ME } }, { workspace_member: { id: '5' } }], online_participants: [entry] }), true],
    ['only I am online', chat('1', { participants: [{ workspace_member: { id: ME } }, { workspace_member: { id: '5' } }], online_participants: [{ memberId: ME, userId: '1' }] }), false],
    ['groups never are', chat('1', { is_group: true, participants: [{ workspace_member: { id: '5' } }], online_participants: [entry] }), false],
  ])('a private conversation is online when %s', (_name, conversation, online) => {
    expect(edits.isConversationOnline(conversation, ME)).toBe(online);
  });
});

describe('zeroUnreadOfKind', () => {
  const list = [
    chat('p', { unread_count: 2 }),
    chat('g', { is_group: true, unread_count: 3 }),
    chat('gt', { chat_id: 'g', unread_count: 1 }),
    chat('c', { is_group: true, case_id: '8', unread_count: 4 }),
    chat('ct', { chat_id: 'c', case_id: '8', unread_count: 5 }),
  ];
  it.each([
    ['private', [0, 3, 1, 4, 5]],
    ['group', [2, 0, 0, 4, 5]],
    ['case', [2, 3, 1, 0, 0]],
  ] as const)('%s zeroes its conversations and their threads only', (kind, counts) => {
    expect(edits.mapConversationEntry(list, edits.zeroUnreadOfKind(kind)).map((item) => item.unread_count)).toEqual(counts);
  });
});
