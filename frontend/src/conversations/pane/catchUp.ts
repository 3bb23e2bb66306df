// Brings a visited timeline up to date with the newer-messages cursor, page after page.
import type { TimelineMessage } from './timelineRules';

export interface CatchUpDeps<T extends TimelineMessage> {
  /** Messages of the first cached timeline of the id, or undefined when none is cached. */
  cachedMessages(): readonly T[] | undefined;
  fetchNewer(messageId: string): Promise<{ data: T[]; hasNextPage: boolean }>;
  merge(list: T[]): void;
}

/** The newest message with a server id, by creation time: where the cursor starts. */
export function newestKnown<T extends TimelineMessage>(messages: readonly T[]): T | undefined {
  let best: T | undefined;
  let bestTime = -Infinity;
  for (const message of messages) {
    if (message.id === undefined || message.id === null || message.id === '') continue;
    const time = Date.parse(message.created_at ?? '') || 0;
    if (time > bestTime) {
      best = message;
      bestTime = time;
    }
  }
  return best;
}

/** Failures propagate; the caller ends the run silently. Returns how many messages arrived. */
export async function catchUpTimeline<T extends TimelineMessage>(deps: CatchUpDeps<T>, maxRounds = 200): Promise<number> {
  const messages = deps.cachedMessages();
  if (!messages || messages.length === 0) return 0;
  let cursor = newestKnown(messages);
  let received = 0;
  for (let round = 0; cursor && round < maxRounds; round += 1) {
    const page = await deps.fetchNewer(String(cursor.id));
    if (page.data.length > 0) {
      deps.merge(page.data);
      received += page.data.length;
    }
    // The answer runs newest first, so its first element is where the next round starts.
    if (!page.hasNextPage || page.data.length === 0) break;
    cursor = page.data[0];
  }
  return received;
}
