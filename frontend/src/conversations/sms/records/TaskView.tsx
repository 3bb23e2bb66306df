import { useQuery } from '@tanstack/react-query';
import { CircleDot, UserRound, Users } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { QueryKeys } from '../../../foundation/query/queryKeys';
import { Spinner } from '../../../foundation/ui/Spinner';
import { fetchRecord } from '../../records/fetchRecord';
import { RecordDialog, RecordRow } from '../../records/RecordDialog';
import { RecordFailed } from '../../records/RecordFailed';

interface TaskRecord {
  id: string;
  name?: string;
  status?: string;
  owner?: { name?: string } | null;
  assignees?: { id: string; name?: string }[];
}

/** A task of the office, as far as an SMS needs it. */
export default function TaskView({ id, taskId }: { id: string; taskId: string }) {
  const { t } = useTranslation();
  const record = useQuery({
    queryKey: [QueryKeys.tasks.details, taskId],
    queryFn: () => fetchRecord<TaskRecord>(`/tasks/${encodeURIComponent(taskId)}`),
    retry: false,
  });
  const data = record.data;
  return (
    <RecordDialog id={id} title={t('SMS.records.task')} testId="task-view">
      {record.isPending && (
        <div className="flex justify-center py-10">
          <Spinner className="size-6 text-primary" label={t('general.loading')} />
        </div>
      )}
      {record.isError && <RecordFailed onRetry={() => void record.refetch()} />}
      {data && (
        <div className="flex flex-col gap-4">
          <p className="text-lg font-bold" data-testid="task-view-name">
            {data.name}
          </p>
          <dl className="divide-y divide-line rounded-xl border border-line px-4 dark:divide-white/10 dark:border-white/10">
            <RecordRow icon={<CircleDot className="size-4" />} label={t('SMS.records.status')}>
              {t(`SMS.records.statuses.${data.status ?? 'todo'}`)}
            </RecordRow>
            <RecordRow icon={<UserRound className="size-4" />} label={t('SMS.records.owner')}>
              {data.owner?.name}
            </RecordRow>
            <RecordRow icon={<Users className="size-4" />} label={t('SMS.records.assignees')}>
              {(data.assignees ?? []).map((person) => person.name).join('، ')}
            </RecordRow>
          </dl>
        </div>
      )}
    </RecordDialog>
  );
}
