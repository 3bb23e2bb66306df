// Tiny conversation records for the tests: members, messages, timelines and list entries.
import type { ChatMessage, Conversation, TimelineData } from '../conversations/model/types';

export const ME = '7';
export const OTHER = '9';

export function msg(id: string, extra: Partial<ChatMessage> = {}): ChatMessage {
  return { id, sender_id: OTHER, content: `m${id}`, created_at: `2026-01-01T00:00:${id.padStart(2, '0').slice(-2)}Z`, reacts: [], receipts: [], ...extra };
}

/** Pages given newest first, each page's ids newest first. */
export function timeline(...pages: string[][]): TimelineData {
  return {
    pages: pages.map((ids) => ({ data: ids.map((id) => msg(id)), nextPage: undefined, lastMessage: undefined, hasNextPage: false })),
    pageParams: pages.map((_, i) => (i === 0 ? -1 : `cursor${i}`)),
  };
}

export const ids = (data: TimelineData | undefined) => (data ? data.pages.map((page) => page.data.map((m) => String(m.id || m.temp_id))) : undefined);

export function chat(id: string, extra: Partial<Conversation> = {}): Conversation {
  return { id, name: `c${id}`, unread_count: 0, un_read_mentions_count: 0, ...extra };
}
