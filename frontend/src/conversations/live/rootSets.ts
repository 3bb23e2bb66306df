// The four listener sets attached at the root while a workspace is chosen.
import { attachListenerSet, eventBatcher, type EventSource, type Schedule } from '../../realtime/listenerSets';
import { channelListeners } from './channelSet';
import type { ListenerContext } from './context';
import { conversationListeners } from './conversationSet';
import { mutationListeners } from './mutationSet';
import { smsListeners } from './smsSet';

export const ROOT_SETS = [conversationListeners, smsListeners, mutationListeners, channelListeners] as const;

export interface BatchOptions {
  /** when held events are applied */
  schedule: Schedule;
  /** wraps each application (the query client's notification batching) */
  batch?: (work: () => void) => void;
}

/**
 * Attaches all four sets; the answer detaches exactly what was attached. With `batching`, events
 * are held and applied together (in arrival order, one queue for all sets) when it says.
 */
export function attachRootListenerSets(source: EventSource, ctx: ListenerContext, batching?: BatchOptions): () => void {
  const batcher = batching ? eventBatcher(batching.schedule, batching.batch) : undefined;
  const detachers = ROOT_SETS.map((make) => attachListenerSet(source, batcher ? batcher.wrap(make(ctx)) : make(ctx)));
  return () => {
    detachers.forEach((detach) => detach());
    batcher?.flush();
  };
}
