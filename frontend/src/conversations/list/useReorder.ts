import { useCallback } from 'react';
import { reorderGroups, reorderLabels, useReorderChatLabels, useReorderTeamGroups, type ChatLabel, type Conversation, type GroupSlot, type Id } from './fromModel';

/** Drops a team group on a slot; a drop that changes nothing sends nothing. */
export function useReorderGroups() {
  const { mutate } = useReorderTeamGroups();
  return useCallback(
    (groups: Conversation[], draggedId: Id, slot: GroupSlot) => {
      const result = reorderGroups(groups, draggedId, slot);
      if (result) mutate(result);
    },
    [mutate],
  );
}

export function useReorderLabels() {
  const { mutate } = useReorderChatLabels();
  return useCallback(
    (labels: ChatLabel[], draggedId: Id, slot: number) => {
      const result = reorderLabels(labels, draggedId, slot);
      if (result) mutate(result);
    },
    [mutate],
  );
}
