// The thread items of every message's action menu: start a thread from the message (with or
// without a task) and, inside a thread, remove the message's author from it.
import { ListPlus, MessageSquarePlus, UserMinus } from 'lucide-react';
import { queryClient } from '../../foundation/query/queryClient';
import { useModalStack } from '../../foundation/shell/modalStack';
import { registerMessageAction, type MessageActionContext } from '../actions';
import { chatKeys } from '../model/keys';
import { plainTextOf } from '../model/plainText';
import { idText } from '../model/types';
import { judged, withToasts } from '../model/writeResults';
import { api } from '../../foundation/api';
import { i18n } from '../../foundation/i18n/i18n';
import { mayRemoveFromThread, type CreateThreadRequest } from './rules';
import { CREATE_THREAD_MODAL } from './ids';

/** Team and case conversations (not threads), on a message that started no thread, for thread managers. */
function mayStartThread({ message, conversation, hasChatPermission }: MessageActionContext): boolean {
  if (!conversation?.is_group || idText(conversation.chat_id) !== '' || message.message_type === 'system') return false;
  if (message.thread && idText(message.thread.id) !== '') return false;
  return hasChatPermission('manage_threads');
}

function openCreate({ message, conversation }: MessageActionContext, withTask: boolean): void {
  const request: CreateThreadRequest = {
    chatId: idText(conversation?.id),
    messageId: idText(message.id),
    messageContent: plainTextOf(message.content),
    withTask,
    ...(withTask ? {} : { parentMessage: message }),
  };
  useModalStack.getState().open(CREATE_THREAD_MODAL, request);
}

const removing = new Set<string>();

function removeAuthor({ message, conversation }: MessageActionContext): void {
  const threadId = idText(conversation?.id);
  const memberId = idText(message.sender_id);
  const key = `${threadId}:${memberId}`;
  if (removing.has(key)) return;
  removing.add(key);
  const t = i18n.t.bind(i18n);
  withToasts(judged(api.postItem(`/threads/${encodeURIComponent(threadId)}/remove-member/${encodeURIComponent(memberId)}`, {})), t('Thread.Removing member from the thread...'), t('Thread.Member removed from the thread successfully!'))
    .then(() => queryClient.invalidateQueries({ queryKey: chatKeys.details(threadId) }))
    .catch(() => {})
    .finally(() => removing.delete(key));
}

let registered = false;

export function registerThreadMessageActions(): void {
  if (registered) return;
  registered = true;
  registerMessageAction({
    id: 'create-thread',
    order: 10,
    when: mayStartThread,
    label: (_context, t) => t('Chat.Create thread'),
    icon: <MessageSquarePlus className="size-4" aria-hidden />,
    run: (context) => openCreate(context, false),
  });
  registerMessageAction({
    id: 'create-thread-task',
    order: 11,
    when: (context) => mayStartThread(context) && context.hasPermission('Task', 'can_create') === true,
    label: (_context, t) => t('Chat.Create thread with task'),
    icon: <ListPlus className="size-4" aria-hidden />,
    run: (context) => openCreate(context, true),
  });
  registerMessageAction({
    id: 'remove-from-thread',
    order: 12,
    when: (context) =>
      mayRemoveFromThread(context.message, context.conversation, { memberId: context.memberId, hasChatPermission: context.hasChatPermission, mayCreateTasks: false }),
    label: (context, t) => t('Chat.Remove from thread', { user: context.message.sender?.name ?? '' }),
    icon: <UserMinus className="size-4" aria-hidden />,
    disabled: (context) => removing.has(`${idText(context.conversation?.id)}:${idText(context.message.sender_id)}`),
    run: removeAuthor,
  });
}
