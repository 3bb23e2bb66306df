import { notifyManager, QueryClient, QueryObserver } from '@tanstack/react-query';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { afterRealtimeEvents, applyWithAfterEvents } from './afterEvents';

const removers: (() => void)[] = [];
afterEach(() => removers.splice(0).forEach((remove) => remove()));

describe('work after a batch of realtime events', () => {
  it('joins the batch: what the events and the hook write reaches the views in one round of notifications (one redraw), the hook seeing the events applied', async () => {
    // Each round of notifications is one redraw: React renders what one round changed together.
    let rounds = 0;
    notifyManager.setBatchNotifyFunction((notify) => {
      rounds += 1;
      notify();
    });
    removers.push(() => notifyManager.setBatchNotifyFunction((notify) => notify()));
    const client = new QueryClient();
    client.setQueryData(['timeline'], { newest: 'a', read: 'a' });
    const observer = new QueryObserver(client, { queryKey: ['timeline'], enabled: false });
    const seen: unknown[] = [];
    // Subscribed as the React binding does: each change is handed on through the notify queue.
    removers.push(observer.subscribe(notifyManager.batchCalls(() => seen.push(observer.getCurrentResult().data))));
    removers.push(
      afterRealtimeEvents(() => {
        const now = client.getQueryData<{ newest: string; read: string }>(['timeline']);
        if (now && now.read !== now.newest) client.setQueryData(['timeline'], { ...now, read: now.newest });
      }),
    );

    applyWithAfterEvents(client, () => {
      client.setQueryData(['timeline'], (old: { read: string } | undefined) => ({ ...old, newest: 'b' }));
      client.setQueryData(['timeline'], (old: { read: string } | undefined) => ({ ...old, newest: 'c' }));
    });
    await vi.waitFor(() => expect(seen.at(-1)).toEqual({ newest: 'c', read: 'c' }));

    expect(rounds).toBe(1);
  });

  it('runs every hook even when one fails, and no hook once removed', () => {
    const client = new QueryClient();
    const calls: string[] = [];
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    removers.push(afterRealtimeEvents(() => calls.push('first')));
    removers.push(
      afterRealtimeEvents(() => {
        throw new Error('broken');
      }),
    );
    const removeLast = afterRealtimeEvents(() => calls.push('last'));

    applyWithAfterEvents(client, () => calls.push('events'));
    removeLast();
    applyWithAfterEvents(client, () => calls.push('events'));

    expect(calls).toEqual(['events', 'first', 'last', 'events', 'first']);
    expect(error).toHaveBeenCalledTimes(2);
    error.mockRestore();
  });
});
