// The call button of a thread's header belongs to the calls feature. The composition root hands
// it in here; until then the header leaves the place empty.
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
