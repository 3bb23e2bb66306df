import { CircleDot, ListChecks, MessagesSquare, User, UserCheck, Users } from 'lucide-react';
import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { useDir } from '../list/useDir';
import { useModalStack } from '../../foundation/shell/modalStack';
import { useActiveConversation } from '../model/activeConversation';
import { idText } from '../model/types';
import { taskViewCallButton } from './callSlot';
import { RecordDialog, RecordRow } from '../records/RecordDialog';
import { PRIMARY_BUTTON } from './styles';
import { useTaskQuery } from './threadQueries';
import { selectThread, taskViewModalId } from './threadWrites';

/** The task linked to a thread: name, status, people, checklist progress and a way to its thread. */
export function TaskViewDialog({ taskId }: { taskId: string }) {
  const { t, i18n } = useTranslation();
  const align = { textAlign: useDir() === 'rtl' ? 'right' : 'left' } as const;
  const close = useModalStack((state) => state.close);
  const task = useTaskQuery(taskId);
  const id = taskViewModalId(taskId);
  const data = task.data;
  const statusKey = `Task.status_${data?.status ?? ''}`;
  const status = data?.status ? (i18n.exists(statusKey) ? t(statusKey) : data.status) : '—';
  const done = data?.checklist_progress?.completed ?? 0;
  const total = data?.checklist_progress?.total ?? 0;
  const thread = data?.thread;
  // From the thread's own header the way to it leads nowhere new.
  const openThread = useActiveConversation((state) => state.activeGroupThreadId ?? state.activeCaseThreadId);
  const CallButton = taskViewCallButton();
  const closeView = useCallback(() => close(id), [close, id]);
  const callChat = thread?.chat_id !== undefined && thread?.chat_id !== null ? idText(thread.chat_id) : '';

  return (
    <RecordDialog id={id} title={t('Task.title')} testId="task-view">
      {task.isPending ? (
        <div aria-busy="true" className="flex animate-pulse flex-col gap-3">
          <span className="h-5 w-2/3 rounded bg-ink-3/15 dark:bg-white/10" />
          {[0, 1, 2, 3].map((index) => (
            <span key={index} className="h-9 rounded bg-ink-3/10 dark:bg-white/5" />
          ))}
        </div>
      ) : task.isError || !data ? (
        <div role="alert" className="flex flex-col items-center gap-3 p-3 text-sm text-ink-3">
          {t('Task.failed')}
          <button type="button" onClick={() => void task.refetch()} className="font-semibold text-primary hover:underline">
            {t('Task.retry')}
          </button>
        </div>
      ) : (
        <div>
          <div className="mb-2 flex items-start gap-2">
            <h2 dir="auto" style={align} className="min-w-0 flex-1 text-lg font-bold" data-testid="task-name">
              {data.name}
            </h2>
            {CallButton && callChat !== '' && <CallButton chatId={callChat} taskId={taskId} onCallOpened={closeView} />}
          </div>
          <dl className="divide-y divide-line dark:divide-white/10">
            <RecordRow icon={<CircleDot className="size-4" />} label={t('Task.Status')}>
              <span data-testid="task-status">{status}</span>
            </RecordRow>
            <RecordRow icon={<UserCheck className="size-4" />} label={t('Task.Owner')}>
              {data.owner?.name ?? '—'}
            </RecordRow>
            <RecordRow icon={<Users className="size-4" />} label={t('Task.Assignees')}>
              {(data.assignees ?? []).length ? (data.assignees ?? []).map((person) => person.name).join(i18n.dir() === 'rtl' ? '، ' : ', ') : t('Task.noAssignees')}
            </RecordRow>
            <RecordRow icon={<User className="size-4" />} label={t('Task.Created by')}>
              {data.created_by?.name ?? '—'}
            </RecordRow>
            <RecordRow icon={<ListChecks className="size-4" />} label={t('Task.Checklist')}>
              <span className="flex items-center gap-3">
                <span className="h-2 flex-1 overflow-hidden rounded-full bg-ink-3/15 dark:bg-white/10" role="progressbar" aria-valuemin={0} aria-valuemax={total} aria-valuenow={done} aria-label={t('Task.Checklist')}>
                  <span className="block h-full rounded-full bg-emerald-500" style={{ width: total ? `${(done / total) * 100}%` : '0%' }} />
                </span>
                <span className="shrink-0 text-xs text-ink-2 tabular-nums dark:text-white/70" data-testid="task-progress">
                  {t('Task.progress', { completed: done, total })}
                </span>
              </span>
            </RecordRow>
          </dl>
          {thread && idText(thread.id) !== '' && idText(thread.id) !== openThread && (
            <button
              type="button"
              className={`${PRIMARY_BUTTON} mt-4 w-full`}
              onClick={() => {
                selectThread({ id: idText(thread.id), case_id: thread.case_id ?? null });
                close(id);
              }}
              data-testid="task-open-thread"
            >
              <MessagesSquare className="size-4" aria-hidden />
              {t('Task.openThread')}
              <span dir="auto" className="truncate font-normal opacity-80">
                · {thread.name}
              </span>
            </button>
          )}
        </div>
      )}
    </RecordDialog>
  );
}
export default TaskViewDialog;
