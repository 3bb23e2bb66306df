import { describe, expect, it } from 'vitest';
import { catchUpTimeline, newestKnown } from './catchUp';
import type { TimelineMessage } from './timelineRules';

const m = (id: string, minute: number): TimelineMessage => ({ id, created_at: new Date(Date.UTC(2026, 0, 1, 0, minute)).toISOString() });

function run(cached: TimelineMessage[] | undefined, pages: { data: TimelineMessage[]; hasNextPage: boolean }[], failAt = -1) {
  const asked: string[] = [];
  const merged: string[][] = [];
  const done = catchUpTimeline({
    cachedMessages: () => cached,
    fetchNewer: async (id) => {
      asked.push(id);
      if (asked.length - 1 === failAt) throw new Error('offline');
      return pages[asked.length - 1] ?? { data: [], hasNextPage: false };
    },
    merge: (list) => merged.push(list.map((item) => String(item.id))),
  });
  return { done, asked, merged };
}

describe('catchUpTimeline', () => {
  it('starts from the newest message that has an id, by time', async () => {
    const cached = [m('', 50), m('3', 30), m('9', 10)];
    expect(newestKnown(cached)?.id).toBe('3');
    const { done, asked } = run(cached, [{ data: [], hasNextPage: false }]);
    await done;
    expect(asked).toEqual(['3']);
  });

  it('continues from the newest returned message while more remain', async () => {
    const { done, asked, merged } = run([m('1', 1)], [
      { data: [m('3', 3), m('2', 2)], hasNextPage: true },
      { data: [m('5', 5), m('4', 4)], hasNextPage: false },
    ]);
    expect(await done).toBe(4);
    expect(asked).toEqual(['1', '3']);
    expect(merged).toEqual([['3', '2'], ['5', '4']]);
  });

  it.each([
    ['no cached timeline', undefined],
    ['an empty timeline', []],
  ])('does nothing for %s', async (_name, cached) => {
    const { done, asked } = run(cached, []);
    expect(await done).toBe(0);
    expect(asked).toEqual([]);
  });

  it('a failure ends the run with what was merged so far', async () => {
    const { done, merged } = run([m('1', 1)], [{ data: [m('2', 2)], hasNextPage: true }], 1);
    await expect(done).rejects.toThrow('offline');
    expect(merged).toEqual([['2']]);
  });
});
