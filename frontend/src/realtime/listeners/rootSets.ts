// The four listener sets attached at the root while a workspace is chosen.
import { attachListenerSet, type EventSource } from './attach';
import { channelListeners } from './channelSet';
import type { ListenerContext } from './context';
import { conversationListeners } from './conversationSet';
import { mutationListeners } from './mutationSet';
import { smsListeners } from './smsSet';

export const ROOT_SETS = [conversationListeners, smsListeners, mutationListeners, channelListeners] as const;

/** Attaches all four sets; the answer detaches exactly what was attached. */
export function attachRootListenerSets(source: EventSource, ctx: ListenerContext): () => void {
  const detachers = ROOT_SETS.map((make) => attachListenerSet(source, make(ctx)));
  return () => detachers.forEach((detach) => detach());
}
