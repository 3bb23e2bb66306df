// The one group write the participants panel makes itself; kept apart so the panel does not
// pull the dialogs' server code into the chat route's start.
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { api } from '../../foundation/api';
import { refetchSession } from '../../session/session';
import { chatKeys, idText, type Conversation, type Id } from '../model';
import { judged, withToasts } from '../model/writeResults';

export const PARTICIPANTS_MUTATION = ['chat-participants'] as const;

/** The complete new member list; every cached conversation's details and the session follow. */
export function useChangeParticipants() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationKey: PARTICIPANTS_MUTATION,
    mutationFn: ({ id, participantIds }: { id: Id; participantIds: string[] }) =>
      withToasts(
        judged(api.patchItem<Conversation>('/chats', idText(id), { participant_ids: participantIds })),
        t('Chat.members.updating'),
        t('Chat.members.updated'),
      ),
    onSuccess: () => {
      void client.invalidateQueries({ queryKey: chatKeys.allDetails() });
      void refetchSession();
    },
  });
}

