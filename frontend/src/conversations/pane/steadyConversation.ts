import { useRef } from 'react';
import type { Conversation } from '../model';

// What every message in or out of a conversation rewrites on its list record. The pane's header,
// composer and details read none of them, so a change to these alone must not redraw them.
const ACTIVITY_FIELDS = new Set<string>(['last_message', 'last_message_at', 'updated_at', 'unread_count', 'un_read_mentions_count']);

/** True when the two records differ at most in their last message, its time and their counters. */
export function sameApartFromActivity(a: Conversation, b: Conversation): boolean {
  if (a === b) return true;
  const left = a as unknown as Record<string, unknown>;
  const right = b as unknown as Record<string, unknown>;
  const keys = new Set([...Object.keys(left), ...Object.keys(right)]);
  for (const key of keys) if (!ACTIVITY_FIELDS.has(key) && left[key] !== right[key]) return false;
  return true;
}

/**
 * The conversation as the parts around the timeline see it: the record last given, kept while
 * only its activity changes. Its activity fields may be behind; read them from the live record.
 */
export function useSteadyConversation(conversation: Conversation | undefined): Conversation | undefined {
  const kept = useRef(conversation);
  if (conversation === undefined || kept.current === undefined || !sameApartFromActivity(kept.current, conversation)) kept.current = conversation;
  return kept.current;
}
