// The three steps of an optimistic write: before it, stop the refetches of the touched roots and
// keep what they hold; if it fails, put that back; once it has settled either way, refetch so the
// server's state replaces the guess.
import type { QueryClient, QueryKey } from '@tanstack/react-query';

export interface Snapshot {
  entries: [QueryKey, unknown][];
}

/** Cancels the roots' fetches in flight and keeps every cached entry under them. */
export async function takeSnapshot(client: QueryClient, roots: readonly QueryKey[]): Promise<Snapshot> {
  await Promise.all(roots.map((queryKey) => client.cancelQueries({ queryKey })));
  return { entries: roots.flatMap((queryKey) => client.getQueriesData({ queryKey })) };
}

/** Puts the kept entries back as they were (an entry that did not exist stays absent). */
export function restoreSnapshot(client: QueryClient, snapshot: Snapshot | undefined): void {
  for (const [queryKey, data] of snapshot?.entries ?? []) {
    if (data === undefined) client.removeQueries({ queryKey, exact: true });
    else client.setQueryData(queryKey, data);
  }
}

/** Refetches the roots; a failed refetch is only logged. */
export function settleRoots(client: QueryClient, roots: readonly QueryKey[], what: string): void {
  for (const queryKey of roots) client.invalidateQueries({ queryKey }).catch((error: unknown) => console.warn(`${what} refetch failed:`, error));
}
