import { AxiosError, AxiosHeaders } from 'axios';
import { describe, expect, it } from 'vitest';
import { listFilter, listKey } from './listFilters';
import { createPruner, type PrunableEntry } from './prune';
import { QueryKeys } from './queryKeys';
import { retryDelay, shouldRetry } from './retry';

const noAnswer = new AxiosError('Network Error', 'ERR_NETWORK');
const aborted = new AxiosError('canceled', 'ERR_CANCELED');
const answered = new AxiosError('Bad', 'ERR_BAD_RESPONSE', undefined, undefined, {
  status: 500, statusText: 'x', data: {}, headers: {}, config: { headers: new AxiosHeaders() },
});

describe('retry rule', () => {
  it.each([
    [0, noAnswer, true],
    [2, noAnswer, true],
    [3, noAnswer, false],
    [0, aborted, true],
    [0, answered, false],
    [0, new Error('envelope said false'), false],
  ])('after %i failures of %s: %s', (count, error, retry) => {
    expect(shouldRetry(count, error)).toBe(retry);
  });

  it.each([[0, 1000], [1, 2000], [2, 4000], [3, 4000]])('delay after failure %i is %i ms', (index, ms) => {
    expect(retryDelay(index)).toBe(ms);
  });
});

function cache(entries: PrunableEntry[]) {
  const removed: unknown[][] = [];
  return {
    removed,
    entries: () => entries.filter((entry) => !removed.some((prefix) => prefix.every((part, index) => JSON.stringify(entry.queryKey[index]) === JSON.stringify(part)))),
    removeByPrefix: (key: readonly unknown[]) => void removed.push([...key]),
  };
}

const entry = (key: unknown[], observed = false): PrunableEntry => ({ queryKey: key, queryHash: JSON.stringify(key), observed });

describe('pruning sweep', () => {
  it('removes an unseen entry on the third path change, with its sub-keys', () => {
    const pruner = createPruner();
    const store = cache([entry(['chats-query']), entry(['chats-query', 'chatsList', '{}']), entry(['session'], true)]);
    pruner.sweep(store);
    pruner.sweep(store);
    expect(store.removed).toEqual([]);
    pruner.sweep(store);
    expect(store.removed).toContainEqual(['chats-query']);
    expect(store.removed).not.toContainEqual(['session']);
  });

  it('resets the count when a view shows the entry again', () => {
    const pruner = createPruner();
    const shown = entry(['team-query']);
    const store = cache([shown]);
    pruner.sweep(store);
    pruner.sweep(store);
    shown.observed = true;
    pruner.sweep(store);
    shown.observed = false;
    pruner.sweep(store);
    pruner.sweep(store);
    expect(store.removed).toEqual([]);
    pruner.sweep(store);
    expect(store.removed).toEqual([['team-query']]);
  });

  it.each([['comments-query'], ['comment_details_'], ['changes-history-query']])('never prunes %s', (text) => {
    const pruner = createPruner();
    const store = cache([entry([text, 7])]);
    for (let index = 0; index < 5; index += 1) pruner.sweep(store);
    expect(store.removed).toEqual([]);
    expect(pruner.counters.size).toBe(0);
  });

  it('drops counters of entries that left the cache', () => {
    const pruner = createPruner();
    const list = [entry(['a'])];
    const store = { entries: () => list, removeByPrefix: () => {} };
    pruner.sweep(store);
    list.pop();
    pruner.sweep(store);
    expect(pruner.counters.size).toBe(0);
  });

  it('logs and survives a failed removal', () => {
    const pruner = createPruner();
    const store = { entries: () => [entry(['x'])], removeByPrefix: () => { throw new Error('locked'); } };
    expect(() => { for (let index = 0; index < 3; index += 1) pruner.sweep(store); }).not.toThrow();
  });
});

describe('cache keys and list filters', () => {
  it('has the 60 groups with the shared comment detail key', () => {
    expect(Object.keys(QueryKeys)).toHaveLength(60);
    expect(QueryKeys.comments.details).toBe(QueryKeys.changesHistory.details);
    expect(QueryKeys.session.query).toBe('session');
    expect(QueryKeys.chats).toMatchObject({ query: 'chats-query', details: 'chat_details_', messages: 'chat_messages_' });
  });

  it.each([
    ['chatMessages', '?chatMessages_direction=up&chatMessages_limit=20&chatsList_search=x', { direction: 'up', limit: '20' }],
    ['chatsList', '?chatsList_search=abc&chatsListDropdown_search=no', { search: 'abc' }],
    ['chatsList', '?chatsList_=empty', {}],
    ['threadsList', '', {}],
  ])('filter of %s from %s', (listId, search, filter) => {
    expect(listFilter(listId, search)).toEqual(filter);
    expect(listKey('chats-query', listId, filter)).toEqual(['chats-query', listId, JSON.stringify(filter)]);
  });
});
