// Requests of a task thread's checklist and what each does to the cached timeline once it succeeds.
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { api } from '../../foundation/api';
import { setChecklistItems, updateChecklistItem } from '../model/checklist';
import { editTimeline } from '../model/messageTimeline';
import { idText, type ChecklistItem, type Id, type TimelineData } from '../model/types';
import { judged, withToasts } from '../model/writeResults';
import { taskKey } from './threadQueries';

export type ChecklistChange =
  | { kind: 'rename'; name: string }
  | { kind: 'update'; item: { id: Id; title: string; is_completed: boolean } }
  | { kind: 'delete'; id: Id }
  | { kind: 'add'; title: string }
  | { kind: 'move'; toGroup: { id: Id; name: string }; itemIds: Id[] };

export interface ChecklistTarget {
  groupId: Id;
  messageId: Id;
  threadId: Id;
  taskId: Id;
}

/** The request a change sends: the PATCH body, or the move's POST. */
export function checklistRequest(change: ChecklistChange, target: ChecklistTarget): { path: string; method: 'patch' | 'post'; body: Record<string, unknown> } {
  const base = { group_id: idText(target.groupId), message_id: idText(target.messageId) };
  switch (change.kind) {
    case 'rename':
      return { path: '/tasks/checklist-groups', method: 'patch', body: { ...base, name: change.name } };
    case 'update':
      return {
        path: '/tasks/checklist-groups',
        method: 'patch',
        body: { ...base, checklist_items_to_update: [{ id: idText(change.item.id), title: change.item.title, is_completed: change.item.is_completed, message_id: idText(target.messageId) }] },
      };
    case 'delete':
      return { path: '/tasks/checklist-groups', method: 'patch', body: { ...base, checklist_items_to_delete: [idText(change.id)] } };
    case 'add':
      return { path: '/tasks/checklist-groups', method: 'patch', body: { ...base, checklist_items_to_add: [{ title: change.title, is_moved: false, is_completed: false }] } };
    case 'move':
      return {
        path: '/tasks/checklist-groups/move',
        method: 'post',
        body: { source_group_id: idText(target.groupId), group_id: idText(change.toGroup.id), checklist_ids: change.itemIds.map(idText) },
      };
  }
}

/** The timeline after a change succeeded; a deletion waits for the realtime update. */
export function applyChecklistResult(data: TimelineData, change: ChecklistChange, target: ChecklistTarget, items: readonly ChecklistItem[], answer: unknown): TimelineData {
  switch (change.kind) {
    case 'rename':
      return setChecklistItems(data, target.messageId, items.map((item) => ({ ...item, checklist_group_name: change.name })));
    case 'move':
      return setChecklistItems(
        data,
        target.messageId,
        items.map((item) => (idText(item.id) !== '' ? { ...item, checklist_group_id: change.toGroup.id, checklist_group_name: change.toGroup.name, is_moved: true } : item)),
      );
    case 'update':
      return updateChecklistItem(data, target.messageId, change.item);
    case 'add': {
      const first = Array.isArray(answer) ? (answer[0] as ChecklistItem | undefined) : undefined;
      const added: ChecklistItem = {
        id: first?.id ?? null,
        title: change.title,
        is_completed: false,
        is_moved: false,
        message_id: target.messageId,
        checklist_group_id: target.groupId,
        checklist_group_name: items[0]?.checklist_group_name ?? null,
        order: items.length,
      };
      return setChecklistItems(data, target.messageId, [...items, added]);
    }
    case 'delete':
      return data;
  }
}

export function useChecklistWrite(target: ChecklistTarget) {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: async ({ change }: { change: ChecklistChange; items: readonly ChecklistItem[] }) => {
      const { path, method, body } = checklistRequest(change, target);
      const write = method === 'patch' ? api.patchUrl<unknown>(path, body) : api.postItem<unknown>(path, body);
      return (await withToasts(judged(write), t('Checklist.Saving checklist changes...'), t('Checklist.Checklist changes saved successfully!'))).data;
    },
    onSuccess: (answer, { change, items }) => editTimeline(client, target.threadId, (data) => applyChecklistResult(data, change, target, items, answer)),
    onError: () => void client.invalidateQueries({ queryKey: taskKey(target.taskId) }),
  });
}
