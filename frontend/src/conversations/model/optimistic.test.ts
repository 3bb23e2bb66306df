import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it, vi } from 'vitest';
import { restoreSnapshot, settleRoots, takeSnapshot } from './optimistic';

describe('optimistic writes', () => {
  it('puts back every entry under the roots and leaves other roots alone', async () => {
    const client = new QueryClient();
    client.setQueryData(['labels', 'a'], [1, 2]);
    client.setQueryData(['labels', 'b'], [3]);
    client.setQueryData(['other'], 'kept');
    const snapshot = await takeSnapshot(client, [['labels']]);
    client.setQueryData(['labels', 'a'], [2, 1]);
    client.setQueryData(['labels', 'b'], []);
    client.setQueryData(['other'], 'changed');
    restoreSnapshot(client, snapshot);
    expect(client.getQueryData(['labels', 'a'])).toEqual([1, 2]);
    expect(client.getQueryData(['labels', 'b'])).toEqual([3]);
    expect(client.getQueryData(['other'])).toBe('changed');
  });

  it('cancels a fetch in flight so it cannot overwrite the optimistic entry', async () => {
    const client = new QueryClient();
    client.setQueryData(['labels'], 'old');
    let answer: (value: string) => void = () => undefined;
    const fetching = client.fetchQuery({ queryKey: ['labels'], queryFn: () => new Promise<string>((done) => (answer = done)), staleTime: 0 }).catch(() => undefined);
    await takeSnapshot(client, [['labels']]);
    client.setQueryData(['labels'], 'optimistic');
    answer('late');
    await fetching;
    expect(client.getQueryData(['labels'])).toBe('optimistic');
  });

  it('a missing snapshot (the write failed before it was taken) changes nothing', () => {
    const client = new QueryClient();
    client.setQueryData(['labels'], 'now');
    restoreSnapshot(client, undefined);
    expect(client.getQueryData(['labels'])).toBe('now');
  });

  it('refetches each root once settled and only logs a failed refetch', async () => {
    const client = new QueryClient();
    const invalidate = vi.spyOn(client, 'invalidateQueries').mockRejectedValueOnce(new Error('offline')).mockResolvedValue(undefined);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    settleRoots(client, [['labels'], ['chats']], 'List');
    expect(invalidate.mock.calls.map(([filters]) => filters?.queryKey)).toEqual([['labels'], ['chats']]);
    await vi.waitFor(() => expect(warn).toHaveBeenCalledWith('List refetch failed:', expect.any(Error)));
    warn.mockRestore();
  });
});
