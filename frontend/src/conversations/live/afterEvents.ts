// Work that belongs in the same redraw as a batch of realtime events: the open timeline's read
// report for what just arrived at its bottom. Run right after the batch is applied, inside the
// same round of query notifications, it costs no second redraw of the view.
import { notifyManager, type QueryClient } from '@tanstack/react-query';
import { holdingSessionCounters } from '../model';

const hooks = new Set<() => void>();

/** Runs `hook` after every applied batch of events until the answer is called. */
export function afterRealtimeEvents(hook: () => void): () => void {
  hooks.add(hook);
  return () => {
    hooks.delete(hook);
  };
}

/** Called by the listener sets' batching once a batch is applied; a failing hook never stops the others. */
export function runAfterRealtimeEvents(): void {
  for (const hook of [...hooks]) {
    try {
      hook();
    } catch (error) {
      console.error('Work after realtime events failed:', error);
    }
  }
}

/**
 * Applies a batch of events and then the hooks, in one round of query notifications, with the
 * session's counters written once for all of them.
 */
export function applyWithAfterEvents(client: QueryClient, work: () => void): void {
  notifyManager.batch(() =>
    holdingSessionCounters(client, () => {
      work();
      runAfterRealtimeEvents();
    }),
  );
}
