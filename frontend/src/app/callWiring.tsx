// Calls plug into conversations here: the call button in a task thread's header (the thread's
// parent conversation is the call's conversation).
import { CallButton } from '../calls';
import { setThreadCallButton, type ThreadCallButtonProps } from '../conversations/threads';

function ThreadCall({ thread }: ThreadCallButtonProps) {
  const chatId = thread.chat_id as string | number | null | undefined;
  const taskId = thread.task_id as string | number | null | undefined;
  return <CallButton chatId={chatId} taskId={taskId ?? null} />;
}

let wired = false;

export function wireCalls(): void {
  if (wired) return;
  wired = true;
  setThreadCallButton(ThreadCall);
}
