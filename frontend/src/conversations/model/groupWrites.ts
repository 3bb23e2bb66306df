// Writes on a group as a whole.
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { api } from '../../foundation/api';
import { useActiveConversation } from './activeConversation';
import { chatKeys } from './keys';
import { QueryKeys } from '../../foundation/query/queryKeys';
import { idText, type Id } from './types';
import { judged, withToasts } from './writeResults';

/** Deletes a group; the lists are refreshed whether or not it worked, the rest only when it did. */
export function useDeleteGroup() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: ({ id }: { id: Id }) =>
      withToasts(
        judged(api.deleteItem(`/chats/${encodeURIComponent(idText(id))}`).then((message) => ({ message, status: true }))),
        t('Chat.groups.deleting'),
        t('Chat.groups.deleted'),
      ),
    onSuccess: (_result, { id }) => {
      void client.invalidateQueries({ queryKey: chatKeys.details(id) });
      client.removeQueries({ queryKey: chatKeys.timelinesOf(id) });
      const active = useActiveConversation.getState();
      if (active.activeGroupId !== null && idText(active.activeGroupId) === idText(id)) active.select('groups', null);
    },
    onSettled: () => {
      void client.invalidateQueries({ queryKey: chatKeys.lists() });
      void client.invalidateQueries({ queryKey: [QueryKeys.chats.dropdown] });
    },
  });
}
