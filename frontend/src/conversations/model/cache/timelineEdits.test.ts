import { describe, expect, it } from 'vitest';
import { ME, OTHER, ids, msg, timeline } from '../../../test/fixtures';
import type { ChatMessage, TimelineData } from '../types';
import * as edits from './timelineEdits';

const withOptimistic = (): TimelineData => {
  const data = timeline(['3', '2'], ['1']);
  data.pages[0].data.unshift(msg('', { temp_id: 'temp_1_a', sender_id: ME, content: 'draft' }));
  return data;
};

describe('mergeIncoming', () => {
  it.each<[string, () => TimelineData | undefined, ChatMessage, string[][] | undefined]>([
    ['my echo replaces the optimistic copy', withOptimistic, msg('4', { temp_id: 'temp_1_a', sender_id: ME }), [['4', '3', '2'], ['1']]],
    ['my echo numbered as text replaces it too', withOptimistic, msg('4', { temp_id: 'temp_1_a', sender_id: 7 }), [['4', '3', '2'], ['1']]],
    ['an echo with an unknown temp id is added below the unconfirmed one', withOptimistic, msg('4', { temp_id: 'temp_other', sender_id: ME }), [['temp_1_a', '4', '3', '2'], ['1']]],
    ["someone else's message with my temp id is added, not replacing", withOptimistic, msg('4', { temp_id: 'temp_1_a', sender_id: OTHER }), [['temp_1_a', '4', '3', '2'], ['1']]],
    ['a system message never replaces', withOptimistic, msg('4', { temp_id: 'temp_1_a', sender_id: ME, is_system_message: true }), [['temp_1_a', '4', '3', '2'], ['1']]],
    ['a message without temp id is put first', () => timeline(['3', '2']), msg('4'), [['4', '3', '2']]],
    ['an id already held is not added again', () => timeline(['3', '2'], ['1']), msg('1'), [['3', '2'], ['1']]],
    ['an id held as a number is not added again', () => timeline(['3', '2']), msg('3', { id: 3 }), [['3', '2']]],
    ['no cached timeline: nothing', () => undefined, msg('4'), undefined],
    ['a late event older than the newest goes to its place', () => timeline(['5', '3']), msg('4'), [['5', '4', '3']]],
    ['a late event goes below an unconfirmed message', withOptimistic, msg('4'), [['temp_1_a', '4', '3', '2'], ['1']]],
  ])('%s', (_name, make, incoming, expected) => {
    expect(ids(edits.mergeIncoming(make(), incoming, ME))).toEqual(expected);
  });

  it('takes every field of the echo and drops temp_id', () => {
    const result = edits.mergeIncoming(withOptimistic(), msg('4', { temp_id: 'temp_1_a', sender_id: ME, content: 'server' }), ME)!;
    const replaced = result.pages[0].data[0];
    expect(replaced).toMatchObject({ id: '4', content: 'server' });
    expect('temp_id' in replaced).toBe(false);
  });

  it('drops the optimistic copy when catch-up already brought the server copy', () => {
    const data = withOptimistic();
    data.pages[0].data.unshift(msg('4', { sender_id: ME }));
    expect(ids(edits.mergeIncoming(data, msg('4', { temp_id: 'temp_1_a', sender_id: ME }), ME))).toEqual([['4', '3', '2'], ['1']]);
  });

  it('leaves the value untouched when nothing changes', () => {
    const data = timeline(['3']);
    expect(edits.mergeIncoming(data, msg('3'), ME)).toBe(data);
  });
});

describe('insertOptimistic', () => {
  it('creates a timeline with one page and page parameter 1 when none is cached', () => {
    const created = edits.insertOptimistic(undefined, msg('', { temp_id: 't' }));
    expect(ids(created)).toEqual([['t']]);
    expect(created.pageParams).toEqual([1]);
  });

  it('puts the message first in page 0', () => {
    expect(ids(edits.insertOptimistic(timeline(['2'], ['1']), msg('', { temp_id: 't' })))).toEqual([['t', '2'], ['1']]);
  });

  it.each([
    [1765800000000, 0.123456789, /^temp_1765800000000_[0-9a-z]{1,9}$/],
    [5, 0.5, /^temp_5_i$/],
  ])('temp ids look like temp_<ms>_<base36> (%s, %s)', (now, random, pattern) => {
    expect(edits.newTempMessageId(now, random)).toMatch(pattern);
  });
});

describe('mergeNewer', () => {
  it.each<[string, TimelineData | undefined, ChatMessage[], string[][] | undefined]>([
    ['newer messages go first without duplicates', timeline(['3', '2'], ['1']), [msg('5'), msg('4'), msg('3')], [['5', '4', '3', '2'], ['1']]],
    ['a duplicate inside the list is kept once', timeline(['1']), [msg('2'), msg('2')], [['2', '1']]],
    ['messages with the empty id are always kept', timeline(['1']), [msg('', { temp_id: 'a' }), msg('', { temp_id: 'b' })], [['a', 'b', '1']]],
    ['an entry without data gets the list as its only page', { pages: [], pageParams: [] }, [msg('2'), msg('1')], [['2', '1']]],
    ['no entry: none is created', undefined, [msg('1')], undefined],
  ])('%s', (_name, data, list, expected) => {
    expect(ids(edits.mergeNewer(data, list))).toEqual(expected);
  });

  // The fixture's created_at follows the id's last two digits; `at` sets it by hand.
  const at = (id: string, second: string) => msg(id, { created_at: `2026-01-01T00:00:${second}Z` });
  it.each<[string, () => TimelineData, ChatMessage[], string[]]>([
    ['a catch-up answer that lands after a newer live message goes below it', () => timeline(['6', '3']), [msg('5'), msg('4')], ['6', '5', '4', '3']],
    ['a list given oldest first is put in order', () => timeline(['3']), [msg('4'), msg('5')], ['5', '4', '3']],
    ['equal times are ordered by id, as numbers', () => ({ pages: [{ data: [at('9', '10')], hasNextPage: false }], pageParams: [-1] }) as TimelineData, [at('10', '10'), at('100', '10')], ['100', '10', '9']],
    ['an unconfirmed message stays at the newest end', withOptimistic, [msg('5'), msg('4')], ['temp_1_a', '5', '4', '3', '2']],
    ['the stored copy of an unconfirmed message takes its place', withOptimistic, [msg('5'), msg('4', { temp_id: 'temp_1_a', sender_id: ME })], ['5', '4', '3', '2']],
  ])('%s', (_name, make, list, expected) => {
    expect(ids(edits.mergeNewer(make(), list))![0]).toEqual(expected);
  });

  it('keeps the catch-up copy of a message already held, once', () => {
    const merged = edits.mergeNewer(timeline(['4', '3']), [msg('5'), msg('4', { content: 'fresh' })])!;
    expect(merged.pages[0].data.map((message) => `${message.id}:${message.content}`)).toEqual(['5:m5', '4:fresh', '3:m3']);
  });
});

describe('newerFirst', () => {
  it.each<[string, ChatMessage, ChatMessage, number]>([
    ['later created_at first', msg('1', { created_at: '2026-01-01T00:00:02Z' }), msg('2', { created_at: '2026-01-01T00:00:01Z' }), -1],
    ['same time: larger id first', msg('10', { created_at: '2026-01-01T00:00:01Z' }), msg('9', { created_at: '2026-01-01T00:00:01Z' }), -1],
    ['unconfirmed before confirmed', msg('', { temp_id: 't' }), msg('9'), -1],
    ['two unconfirmed keep their order', msg('', { temp_id: 'a' }), msg('', { temp_id: 'b' }), 0],
  ])('%s', (_name, a, b, sign) => {
    expect(Math.sign(edits.newerFirst(a, b))).toBe(sign);
    expect(Math.sign(edits.newerFirst(b, a))).toBe(-sign || 0);
  });
});

describe('hide, remove, restore and edit', () => {
  it('soft-deletes and restores by id', () => {
    const hidden = edits.hide(timeline(['2', '1']), '1');
    expect(hidden.pages[0].data[1].isSoftDeleted).toBe(true);
    expect(edits.restore(hidden, 1).pages[0].data[1].isSoftDeleted).toBe(false);
  });

  it.each([
    ['from the newest page', '3', [['2'], ['1']]],
    ['from an older page', '1', [['3', '2'], []]],
    ['an unknown id changes nothing', '9', [['3', '2'], ['1']]],
    ['the empty id removes nothing', '', [['3', '2'], ['1']]],
  ])('removes %s', (_name, id, expected) => {
    expect(ids(edits.remove(timeline(['3', '2'], ['1']), id))).toEqual(expected);
  });

  it('copies content and both times, nothing else', () => {
    const data = edits.applyEdit(timeline(['2', '1']), { id: '1', content: 'new', created_at: 'c', updated_at: 'u' });
    expect(data.pages[0].data[1]).toMatchObject({ id: '1', content: 'new', created_at: 'c', updated_at: 'u', sender_id: OTHER });
    expect(data.pages[0].data[0].content).toBe('m2');
  });
});

describe('reactions', () => {
  const reacted = (reacts: ChatMessage['reacts']): TimelineData => ({ pages: [{ data: [msg('1', { reacts })], nextPage: undefined, lastMessage: undefined, hasNextPage: false }], pageParams: [-1] });
  const thumbs = '\u{1F44D}';
  const heart = '\u2764\uFE0F';
  const reactsOf = (data: TimelineData) => data.pages[0].data[0].reacts;

  it.each([
    ['a new emoji is appended with count 1', [{ react: heart, count: 1, participants: [{ id: '5' }] }], ME, [
      { react: heart, count: 1, participants: [{ id: '5' }] },
      { react: thumbs, count: 1, participants: [{ id: ME, name: '' }] },
    ]],
    ['a second member raises the count', [{ react: thumbs, count: 1, participants: [{ id: '5' }] }], ME, [{ react: thumbs, count: 2, participants: [{ id: '5' }, { id: ME, name: '' }] }]],
    ['the same member twice changes nothing', [{ react: thumbs, count: 1, participants: [{ id: 7 }] }], ME, [{ react: thumbs, count: 1, participants: [{ id: 7 }] }]],
  ])('added: %s', (_name, before, member, after) => {
    expect(reactsOf(edits.reactionAdded(reacted(before), '1', thumbs, member))).toEqual(after);
  });

  it.each([
    ['the last participant removes the reaction', [{ react: thumbs, count: 1, participants: [{ id: ME }] }], []],
    ['another participant stays with count - 1', [{ react: thumbs, count: 2, participants: [{ id: ME }, { id: '5' }] }], [{ react: thumbs, count: 1, participants: [{ id: '5' }] }]],
    ['the count never drops below 0', [{ react: thumbs, count: 0, participants: [{ id: ME }, { id: '5' }] }], [{ react: thumbs, count: 0, participants: [{ id: '5' }] }]],
    ['a member not listed changes nothing', [{ react: thumbs, count: 1, participants: [{ id: '5' }] }], [{ react: thumbs, count: 1, participants: [{ id: '5' }] }]],
    ['an unknown emoji changes nothing', [{ react: heart, count: 1, participants: [{ id: ME }] }], [{ react: heart, count: 1, participants: [{ id: ME }] }]],
  ])('removed: %s', (_name, before, after) => {
    expect(reactsOf(edits.reactionRemoved(reacted(before), '1', thumbs, ME))).toEqual(after);
  });
});

describe('receipts', () => {
  const withReceipts = (receipts: ChatMessage['receipts'], sender = ME): TimelineData => ({
    pages: [{ data: [msg('1', { sender_id: sender, receipts, is_all_read: false })], nextPage: undefined, lastMessage: undefined, hasNextPage: false }],
    pageParams: [-1],
  });
  const first = (data: TimelineData) => data.pages[0].data[0];

  it('read update marks the message read by all', () => {
    expect(first(edits.readUpdate(withReceipts([]), '1')).is_all_read).toBe(true);
  });

  it.each([
    ['the last unread recipient reads', [{ id: 'a', read_at: 'x' }, { id: 'b', read_at: null }], 'b', true],
    ['one of two unread recipients reads', [{ id: 'a', read_at: null }, { id: 'b', read_at: null }], 'b', false],
    ["the sender's own receipt does not count", [{ id: ME, read_at: null }, { id: 'b', read_at: null }], 'b', true],
  ])('bulk read: %s', (_name, receipts, member, allRead) => {
    const result = first(edits.bulkRead(withReceipts(receipts), member, ['1'], '2026-02-02T00:00:00Z'));
    expect(result.is_all_read).toBe(allRead);
    expect(result.receipts?.find((receipt) => receipt.id === member)?.read_at).toBe('2026-02-02T00:00:00Z');
  });

  it.each([[[]], [null], [undefined]])('bulk read with ids %j does nothing', (list) => {
    const data = withReceipts([{ id: 'b', read_at: null }]);
    expect(edits.bulkRead(data, 'b', list as string[] | null | undefined, 'now')).toBe(data);
  });

  it('marks only the named member receipt', () => {
    const result = first(edits.markReceipt(withReceipts([{ id: 'a', read_at: null }, { id: 'b', read_at: null }], OTHER), '1', 'b', 'now'));
    expect(result.receipts).toEqual([{ id: 'a', read_at: null }, { id: 'b', read_at: 'now' }]);
  });
});
