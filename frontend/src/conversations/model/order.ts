// How the three section lists are ordered.
import type { ChatLabel, Conversation, ConversationChatType } from './types';

const time = (value: string | null | undefined) => {
  const parsed = value ? Date.parse(value) : NaN;
  return Number.isNaN(parsed) ? undefined : parsed;
};

/** Newest last_message_at first; those without one after all others, in server order. */
export function byLastMessage(list: readonly Conversation[]): Conversation[] {
  const indexed = list.map((item, index) => ({ item, index, at: time(item.last_message_at) }));
  indexed.sort((a, b) => {
    if (a.at === undefined && b.at === undefined) return a.index - b.index;
    if (a.at === undefined) return 1;
    if (b.at === undefined) return -1;
    return b.at - a.at || a.index - b.index;
  });
  return indexed.map((entry) => entry.item);
}

/** Ascending order; equal or missing orders keep server order. */
export function byOrder<T extends { order?: number }>(list: readonly T[]): T[] {
  return list
    .map((item, index) => ({ item, index }))
    .sort((a, b) => (a.item.order ?? 0) - (b.item.order ?? 0) || a.index - b.index)
    .map((entry) => entry.item);
}

export function orderSection(section: ConversationChatType, list: readonly Conversation[]): Conversation[] {
  return section === 'groups' || section === 'group-threads' ? byOrder(list) : byLastMessage(list);
}

/** Where the "Contacts" divider goes in the private list: before the first row without last_message. */
export function contactsDividerIndex(ordered: readonly Conversation[]): number {
  return ordered.findIndex((item) => !item.last_message);
}

export interface CategoryGroups {
  label: ChatLabel | null;
  groups: Conversation[];
}

/** Groups without category first, then each category in order with its groups in order. */
export function groupsByCategory(groups: readonly Conversation[], labels: readonly ChatLabel[]): CategoryGroups[] {
  const ordered = byOrder(groups);
  const known = new Set(labels.map((label) => String(label.id)));
  // A group whose category is unknown here is shown with the uncategorised ones rather than lost.
  const sections: CategoryGroups[] = [{ label: null, groups: ordered.filter((group) => !group.chat_label || !known.has(String(group.chat_label.id))) }];
  for (const label of byOrder(labels)) {
    sections.push({ label, groups: ordered.filter((group) => group.chat_label && String(group.chat_label.id) === String(label.id)) });
  }
  return sections;
}
