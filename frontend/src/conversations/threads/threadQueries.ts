// Reading threads: the active threads of a parent (the rows under it), the paged browse list, one
// thread's record and a task's record. Keys come from QueryKeys through the model's builders.
import { infiniteQueryOptions, queryOptions, useInfiniteQuery, useQuery } from '@tanstack/react-query';
import { api } from '../../foundation/api';
import { QueryKeys } from '../../foundation/query/queryKeys';
import { chatKeys } from '../model/keys';
import { withLocalReads } from '../model/readState';
import { idText, type Conversation, type Id } from '../model/types';
import type { TaskRecord } from './taskTypes';

const ACTIVE_PREFIX = 'threadsList_';
export const BROWSE_SEARCH_PARAM = 'threadsDropdown_search';

/** The page address's "threadsList_" filters, without the prefix. */
export function activeThreadParams(search: string = typeof window === 'undefined' ? '' : window.location.search): Record<string, string> {
  const params: Record<string, string> = {};
  new URLSearchParams(search).forEach((value, key) => {
    if (key.startsWith(ACTIVE_PREFIX) && key.length > ACTIVE_PREFIX.length) params[key.slice(ACTIVE_PREFIX.length)] = value;
  });
  return params;
}

export function activeThreadsQuery(parentId: Id, params: Record<string, string> = activeThreadParams()) {
  return queryOptions({
    queryKey: chatKeys.threadList(parentId, params),
    queryFn: async ({ client }) => withLocalReads(client, (await api.getItem<Conversation[]>('/threads/active', undefined, { ...params, chat_id: idText(parentId) })).data ?? []),
    retry: 1,
    refetchOnWindowFocus: false,
    refetchOnReconnect: false,
  });
}

export function useActiveThreadsQuery(parentId: Id | null | undefined, options: { enabled?: boolean; refetchOnMount?: boolean } = {}) {
  return useQuery({ ...activeThreadsQuery(parentId ?? ''), enabled: idText(parentId) !== '' && options.enabled !== false, refetchOnMount: options.refetchOnMount ?? true });
}

export const browseKey = (parentId: Id, params: Record<string, unknown>) => [QueryKeys.threads.dropdown, idText(parentId), JSON.stringify(params)] as const;

export function browseThreadsQuery(parentId: Id, search: string) {
  const params = search ? { search } : {};
  return infiniteQueryOptions({
    queryKey: browseKey(parentId, params),
    queryFn: ({ pageParam }) => api.getPage<Conversation[]>('/threads', pageParam, { chat_id: idText(parentId), ...params }),
    initialPageParam: 1,
    getNextPageParam: (last, _pages, page) => (last.hasNextPage ? page + 1 : undefined),
    retry: false,
  });
}

export function useBrowseThreadsQuery(parentId: Id, search: string) {
  return useInfiniteQuery(browseThreadsQuery(parentId, search));
}

export const taskKey = (taskId: Id) => [QueryKeys.tasks.details, idText(taskId)] as const;

export function taskQuery(taskId: Id) {
  return queryOptions({
    queryKey: taskKey(taskId),
    queryFn: async () => {
      const { data } = await api.getItem<TaskRecord>('/tasks', idText(taskId));
      if (!data) throw new Error('Task not found');
      return data;
    },
    retry: false,
  });
}

export function useTaskQuery(taskId: Id | null | undefined) {
  return useQuery({ ...taskQuery(taskId ?? ''), enabled: idText(taskId) !== '' });
}

/** The thread as its parent's row shows it, else its own record (a link, a notification). */
export function threadFromLists(lists: readonly (readonly [unknown, Conversation[] | undefined])[], threadId: Id): Conversation | undefined {
  for (const [, list] of lists) {
    const found = list?.find((item) => idText(item.id) === idText(threadId));
    if (found) return found;
  }
  return undefined;
}
