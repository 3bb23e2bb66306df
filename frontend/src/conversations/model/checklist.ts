// Checklists of task-thread messages inside a cached timeline.
import { mapMessages } from './cache/timelineEdits';
import { idText, sameId, type ChecklistItem, type Id, type TimelineData } from './types';

const onMessage = (data: TimelineData, messageId: Id, fn: (items: ChecklistItem[]) => ChecklistItem[]) =>
  idText(messageId) === '' ? data : mapMessages(data, (message) => (sameId(message.id, messageId) ? { ...message, checklist_items: fn(message.checklist_items ?? []) } : message));

/** Replaces a message's checklist. */
export const setChecklistItems = (data: TimelineData, messageId: Id, items: readonly ChecklistItem[]) => onMessage(data, messageId, () => [...items]);

/** Someone else saved the checklist: their items replace ours, our unsaved ones (no id) stay. */
export const mergeChecklistItems = (data: TimelineData, messageId: Id, items: readonly ChecklistItem[]) =>
  onMessage(data, messageId, (current) => [...items, ...current.filter((item) => idText(item.id) === '')]);

/** Changes one saved item. */
export const updateChecklistItem = (data: TimelineData, messageId: Id, item: Partial<ChecklistItem> & { id: Id }) =>
  onMessage(data, messageId, (current) => current.map((existing) => (sameId(existing.id, item.id) ? { ...existing, ...item } : existing)));
