// Modal ids of threads and tasks (shared by the small public face and the lazy views).
import { idText, type Id } from '../model/types';

export const CREATE_THREAD_MODAL = 'create_thread';
export const THREAD_EDIT_PREFIX = 'thread_edit_';
export const TASK_VIEW_PREFIX = 'task_detail_';
export const threadEditModalId = (threadId: Id) => `${THREAD_EDIT_PREFIX}${idText(threadId)}`;
export const taskViewModalId = (taskId: Id) => `${TASK_VIEW_PREFIX}${idText(taskId)}`;

/** The id after the last underscore of a modal id of that prefix; undefined when it names nothing. */
export function idAfter(modalId: string, prefix: string): string | undefined {
  if (!modalId.startsWith(prefix)) return undefined;
  const id = modalId.slice(modalId.lastIndexOf('_') + 1);
  return /^[0-9A-Za-z-]+$/.test(id) ? id : undefined;
}
