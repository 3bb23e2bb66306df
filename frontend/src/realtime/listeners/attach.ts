// Attaching a set of named handlers to the connection and taking exactly those off again.

export type Handler = (...args: unknown[]) => void;
export type ListenerSet = Readonly<Record<string, Handler>>;

/** The part of a Socket.IO socket a listener set needs. */
export interface EventSource {
  on(event: string, handler: Handler): unknown;
  off(event: string, handler: Handler): unknown;
}

/** Attaches every handler of the set; the answer removes those same functions and nothing else. */
export function attachListenerSet(source: EventSource, set: ListenerSet): () => void {
  const attached = Object.entries(set);
  for (const [event, handler] of attached) source.on(event, handler);
  let detached = false;
  return () => {
    if (detached) return;
    detached = true;
    for (const [event, handler] of attached) source.off(event, handler);
  };
}

/**
 * Runs one cache edit of an event; a failure is logged and the event's other edits still run.
 */
export function safely(what: string, edit: () => void): void {
  try {
    edit();
  } catch (error) {
    console.error(`Realtime edit failed (${what}):`, error);
  }
}

/** A refetch started by an event: its failure is logged only. */
export function quietly(what: string, refetch: () => Promise<unknown>): void {
  safely(what, () => {
    refetch().catch((error: unknown) => console.warn(`Realtime refetch failed (${what}):`, error));
  });
}

/** Payload fields are read from objects only; anything else reads as empty. */
export function payloadOf(value: unknown): Record<string, unknown> {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}
