// Writing threads: create, edit, delete, close, join, leave, convert to task, remove a member.
// Each shows its loading and success notices (or the server's error) and refreshes what it changed.
import { useMutation, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { api } from '../../foundation/api';
import { QueryKeys } from '../../foundation/query/queryKeys';
import { useModalStack } from '../../foundation/shell/modalStack';
import { useActiveConversation } from '../model/activeConversation';
import { refetchThreadListsOf, setHasThreads } from '../model/chatLists';
import { chatKeys, sessionKey } from '../model/keys';
import { idText, type Conversation, type Id } from '../model/types';
import { judged, withToasts } from '../model/writeResults';
import { threadChatType, type ThreadSettings } from './rules';

import { CREATE_THREAD_MODAL, threadEditModalId } from './ids';

export { CREATE_THREAD_MODAL, taskViewModalId, threadEditModalId } from './ids';

const threadPath = (id: Id, action = '') => `/threads/${encodeURIComponent(idText(id))}${action}`;

/** A write that answers only an envelope: "status" false fails with its code. */
const postJudged = (path: string) => judged(api.postItem(path, {}));

/** Makes a thread the open one of its parent's section, leaving the parent. */
export function selectThread(thread: Pick<Conversation, 'id' | 'case_id'>): void {
  const active = useActiveConversation.getState();
  if (threadChatType(thread) === 'cases-threads') active.apply({ currentChatContent: 'cases', activeCaseChatId: null, activeCaseThreadId: idText(thread.id) });
  else active.apply({ currentChatContent: 'groups', activeGroupId: null, activeGroupThreadId: idText(thread.id) });
}

/** Clears the thread's selection (and the parent's) when it is the one open. */
export function leaveThreadView(threadId: Id): void {
  const active = useActiveConversation.getState();
  const id = idText(threadId);
  if (active.activeGroupThreadId === id) active.apply({ activeGroupThreadId: null, activeGroupId: null });
  if (active.activeCaseThreadId === id) active.apply({ activeCaseThreadId: null, activeCaseChatId: null });
}

/** Join, leave and convert: the parent has threads, its rows and the thread's record are fetched again. */
export function refreshAfterMembership(client: QueryClient, parentId: Id, threadId: Id): void {
  setHasThreads(client, parentId);
  refetchThreadListsOf(client, parentId);
  void client.invalidateQueries({ queryKey: chatKeys.details(threadId) });
}

export type ThreadAction = 'join' | 'leave' | 'close' | 'convert' | 'delete';

const ACTION_TEXTS: Record<ThreadAction, [string, string]> = {
  join: ['Thread.Joining thread...', 'Thread.joined'],
  leave: ['Thread.Leaving thread...', 'Thread.left'],
  close: ['Thread.Closing thread...', 'Thread.Thread closed successfully!'],
  convert: ['Thread.Converting thread to...', 'Thread.Thread converted to task successfully!'],
  delete: ['Thread.Deleting thread...', 'Thread.Thread deleted successfully!'],
};

function request(action: ThreadAction, id: Id): Promise<unknown> {
  switch (action) {
    case 'join':
      return postJudged(threadPath(id, '/join'));
    case 'leave':
      return postJudged(threadPath(id, '/leave'));
    case 'convert':
      return postJudged(threadPath(id, '/create-task'));
    case 'close':
      return judged(api.patchUrl(threadPath(id, '/close'), {}));
    case 'delete':
      return api.deleteItem(threadPath(id));
  }
}

/** One of the menu actions on a thread; the caller closes its view where the menu says so. */
export function useThreadAction(action: ThreadAction) {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: (thread: Conversation) => withToasts(request(action, thread.id), t(ACTION_TEXTS[action][0]), t(ACTION_TEXTS[action][1])),
    onSuccess: (_result, thread) => {
      const parent = idText(thread.chat_id);
      if (action === 'delete') {
        refetchThreadListsOf(client, parent);
        void client.invalidateQueries({ queryKey: sessionKey() });
        useModalStack.getState().close(threadEditModalId(thread.id));
        client.removeQueries({ queryKey: chatKeys.details(thread.id) });
        return;
      }
      if (action === 'close') void client.invalidateQueries({ queryKey: chatKeys.threadLists() });
      if (action === 'convert') invalidateTasks(client);
      refreshAfterMembership(client, parent, thread.id);
    },
  });
}

function invalidateTasks(client: QueryClient): void {
  const tasks = QueryKeys.tasks as typeof QueryKeys.tasks & { kanban?: string };
  for (const root of [tasks.query, tasks.kanban, tasks.dropdown, tasks.details, QueryKeys.workflows.query].filter(Boolean))
    void client.invalidateQueries({ queryKey: [root] });
}

/** POST "/threads"; on success the new thread is open, its parent shows it. */
export function useCreateThread() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: async (body: Record<string, unknown>) => {
      const result = await withToasts(judged(api.postItem<Conversation>('/threads', body)), t('Thread.Adding thread...'), t('Thread.Thread added successfully!'));
      return result.data;
    },
    onSuccess: (thread, body) => {
      const parent = idText(body.chat_id as Id);
      invalidateTasks(client);
      setHasThreads(client, parent);
      refetchThreadListsOf(client, parent);
      useModalStack.getState().close(CREATE_THREAD_MODAL);
      if (thread && idText(thread.id) !== '') selectThread(thread);
    },
  });
}

/** PATCH "/threads/{id}" with the settings; field errors are left to the form. */
export function useEditThread() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: ({ threadId, settings }: { threadId: Id; parentId: Id; settings: ThreadSettings }) =>
      withToasts(judged(api.patchItem<Conversation>('/threads', idText(threadId), settings)), t('Thread.Editing thread...'), t('Thread.Thread edited successfully!')),
    onSuccess: (_result, { threadId, parentId }) => {
      useModalStack.getState().close(threadEditModalId(threadId));
      void client.invalidateQueries({ queryKey: chatKeys.details(threadId) });
      refetchThreadListsOf(client, parentId);
    },
  });
}
