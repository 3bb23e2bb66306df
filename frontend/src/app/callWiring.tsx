// Calls plug into conversations here: the call button in a task thread's header and in the task
// view (the thread's parent conversation is the call's conversation).
import { useEffect, useRef } from 'react';
import { CallButton, useOpenCallSession } from '../calls';
import { setTaskCallButton, setThreadCallButton, type TaskCallButtonProps, type ThreadCallButtonProps } from '../conversations/threads';

function ThreadCall({ thread }: ThreadCallButtonProps) {
  const chatId = thread.chat_id as string | number | null | undefined;
  const taskId = thread.task_id as string | number | null | undefined;
  return <CallButton chatId={chatId} taskId={taskId ?? null} />;
}

function TaskCall({ chatId, taskId, onCallOpened }: TaskCallButtonProps) {
  // A dialog holds the pointer and focus; the call window, once it opens, must not sit beneath it.
  const open = useOpenCallSession();
  const seen = useRef(open);
  useEffect(() => {
    if (open !== null && open !== seen.current) onCallOpened();
    seen.current = open;
  }, [open, onCallOpened]);
  return <CallButton chatId={chatId} taskId={taskId} />;
}

let wired = false;

export function wireCalls(): void {
  if (wired) return;
  wired = true;
  setThreadCallButton(ThreadCall);
  setTaskCallButton(TaskCall);
}
