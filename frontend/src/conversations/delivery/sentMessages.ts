/**
 * Temporary ids already handed to the realtime connection. Lives as long as the page and is never
 * emptied: a row that is drawn again (or drawn twice) must not deliver its message a second time.
 */
const sent = new Set<string>();

export const SentMessageSet = {
  has: (tempId: string): boolean => sent.has(tempId),
  add: (tempId: string): void => void sent.add(tempId),
  get size(): number {
    return sent.size;
  },
};
