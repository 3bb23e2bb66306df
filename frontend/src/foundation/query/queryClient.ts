import { MutationCache, QueryCache, QueryClient } from '@tanstack/react-query';
import axios from 'axios';
import { reportApiFailure } from '../errors/reporter';
import { createPruner, type PruneCache } from './prune';
import { retryDelay, shouldRetry } from './retry';

export const RETENTION_MS = 300_000;

export const queryClient = new QueryClient({
  queryCache: new QueryCache({
    onError: (error, query) => {
      if (!axios.isAxiosError(error)) reportApiFailure(error, { source: 'query', queryKey: query.queryKey });
    },
  }),
  mutationCache: new MutationCache({
    onError: (error, _variables, _context, mutation) => {
      if (!axios.isAxiosError(error)) reportApiFailure(error, { source: 'mutation', mutationKey: mutation.options.mutationKey });
    },
  }),
  defaultOptions: {
    queries: {
      refetchOnWindowFocus: false,
      refetchOnReconnect: true,
      retry: shouldRetry,
      retryDelay,
      gcTime: RETENTION_MS,
    },
  },
});

export function pruneCacheOf(client: QueryClient): PruneCache {
  const cache = client.getQueryCache();
  return {
    entries: () => cache.getAll().map((query) => ({ queryKey: query.queryKey, queryHash: query.queryHash, observed: query.getObserversCount() > 0 })),
    removeByPrefix: (queryKey) => client.removeQueries({ queryKey }),
  };
}

export const cachePruner = createPruner();
