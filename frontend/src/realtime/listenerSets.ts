// Attaching a set of named handlers to the connection and taking exactly those off again.
import type { Handler, ListenerSet } from './inbound';

export type { Handler, ListenerSet } from './inbound';

const entriesOf = (set: ListenerSet) => Object.entries(set).filter((entry): entry is [string, Handler] => typeof entry[1] === 'function');

/** The part of a Socket.IO socket a listener set needs. */
export interface EventSource {
  on(event: string, handler: Handler): unknown;
  off(event: string, handler: Handler): unknown;
}

/** Attaches every handler of the set; the answer removes those same functions and nothing else. */
export function attachListenerSet(source: EventSource, set: ListenerSet): () => void {
  const attached = entriesOf(set);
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

/** Runs `flush` later (once); the answer cancels it. */
export type Schedule = (flush: () => void) => () => void;

/**
 * Holds the events of listener sets and applies them together, in arrival order, when the
 * schedule fires: a burst of events then costs one redraw rather than one each. A failing
 * handler is logged and the events after it still run.
 */
export function eventBatcher(schedule: Schedule, batch: (work: () => void) => void = (work) => work()) {
  const pending: (() => void)[] = [];
  let cancel: (() => void) | undefined;
  const run = () => {
    cancel = undefined;
    const work = pending.splice(0);
    batch(() => {
      for (const apply of work) {
        try {
          apply();
        } catch (error) {
          console.error('Realtime event failed:', error);
        }
      }
    });
  };
  return {
    wrap(set: ListenerSet): ListenerSet {
      return Object.fromEntries(
        entriesOf(set).map(([event, handler]) => [
          event,
          (...args: unknown[]) => {
            pending.push(() => handler(...args));
            cancel ??= schedule(run);
          },
        ]),
      );
    },
    /** Applies whatever is held now (on detach, nothing received is dropped). */
    flush() {
      cancel?.();
      if (pending.length) run();
      cancel = undefined;
    },
  };
}

/** The next animation frame, or 100 ms when frames stall (a hidden window draws none). */
export const nextFrame: Schedule = (flush) => {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    flush();
  };
  const frame = requestAnimationFrame(once);
  const timer = setTimeout(once, 100);
  return () => {
    done = true;
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
};
