import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useRef, useSyncExternalStore } from 'react';
import { chatKeys } from '../model/keys';
import { idText, type Conversation } from '../model/types';

/**
 * The thread as a cached list of its parent's threads holds it (what its row shows), kept current
 * as those lists change; undefined while no list holds it.
 */
export function useThreadFromLists(threadId: string): Conversation | undefined {
  const client = useQueryClient();
  const last = useRef<Conversation | undefined>(undefined);
  const read = useCallback(() => {
    for (const [, list] of client.getQueriesData<Conversation[]>({ queryKey: chatKeys.threadLists() })) {
      const found = Array.isArray(list) ? list.find((item) => idText(item.id) === threadId) : undefined;
      if (found) return (last.current = found);
    }
    return (last.current = undefined);
  }, [client, threadId]);
  const subscribe = useCallback((notify: () => void) => client.getQueryCache().subscribe(notify), [client]);
  return useSyncExternalStore(subscribe, read, () => last.current);
}
