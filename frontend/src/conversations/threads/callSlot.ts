// The call button of a thread's header and of the task view belongs to the calls feature. The
// composition root hands it in here; until then both leave the place empty.
import type { ComponentType } from 'react';
import type { Conversation } from '../model/types';

export interface ThreadCallButtonProps {
  /** the open thread (its `task_id` and `chat_id` name the task and the parent of the call) */
  thread: Conversation;
}

let callButton: ComponentType<ThreadCallButtonProps> | null = null;

export function setThreadCallButton(component: ComponentType<ThreadCallButtonProps> | null): void {
  callButton = component;
}

export const threadCallButton = () => callButton;

export interface TaskCallButtonProps {
  /** the conversation the task's thread lives in: the call's conversation */
  chatId: string;
  taskId: string;
  /** the call window came up: the task view makes way for it */
  onCallOpened(): void;
}

let taskCallButton: ComponentType<TaskCallButtonProps> | null = null;

export function setTaskCallButton(component: ComponentType<TaskCallButtonProps> | null): void {
  taskCallButton = component;
}

export const taskViewCallButton = () => taskCallButton;
