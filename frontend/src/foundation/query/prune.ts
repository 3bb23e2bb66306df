// Entries nobody looks at for three path changes in a row are dropped with their
// sub-keys, so a long session does not keep every list it ever opened.

export interface PrunableEntry {
  queryKey: readonly unknown[];
  queryHash: string;
  observed: boolean;
}

export interface PruneCache {
  entries(): PrunableEntry[];
  removeByPrefix(key: readonly unknown[]): void;
}

const NEVER_PRUNED = ['comments-query', 'comment_details_', 'changes-history-query'];
export const PRUNE_AFTER = 3;

export function createPruner() {
  const counters = new Map<string, number>();

  return {
    counters,
    sweep(cache: PruneCache): void {
      const seen = new Set<string>();
      for (const entry of cache.entries()) {
        seen.add(entry.queryHash);
        const keyText = JSON.stringify(entry.queryKey);
        if (entry.observed || NEVER_PRUNED.some((text) => keyText.includes(text))) {
          counters.delete(entry.queryHash);
          continue;
        }
        const count = (counters.get(entry.queryHash) ?? 0) + 1;
        if (count >= PRUNE_AFTER) {
          counters.delete(entry.queryHash);
          try {
            cache.removeByPrefix(entry.queryKey);
          } catch (error) {
            console.warn('Failed to prune cache entry', entry.queryKey, error);
          }
        } else {
          counters.set(entry.queryHash, count);
        }
      }
      for (const hash of [...counters.keys()]) {
        if (!seen.has(hash)) counters.delete(hash);
      }
    },
  };
}
