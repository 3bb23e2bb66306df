import { useQuery } from '@tanstack/react-query';
import { CalendarClock, NotebookText, UserRound } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { QueryKeys } from '../../../foundation/query/queryKeys';
import { Spinner } from '../../../foundation/ui/Spinner';
import { fetchRecord } from '../../records/fetchRecord';
import { RecordDialog, RecordRow } from '../../records/RecordDialog';
import { RecordFailed } from '../../records/RecordFailed';

interface EventRecord {
  id: string;
  title?: string;
  starts_at?: string;
  notes?: string | null;
  created_by?: { name?: string };
}

/** An appointment of the office calendar. */
export default function EventView({ id, eventId }: { id: string; eventId: string }) {
  const { t, i18n } = useTranslation();
  const record = useQuery({
    queryKey: [QueryKeys.events.details, eventId],
    queryFn: () => fetchRecord<EventRecord>(`/calendar-sessions/${encodeURIComponent(eventId)}`),
    retry: false,
  });
  const data = record.data;
  const starts = data?.starts_at ? new Date(data.starts_at) : undefined;
  const when = starts && !Number.isNaN(starts.getTime()) ? new Intl.DateTimeFormat(i18n.language === 'ar' ? 'ar-SA-u-nu-latn' : 'en-GB', { dateStyle: 'full', timeStyle: 'short' }).format(starts) : data?.starts_at;
  return (
    <RecordDialog id={id} title={t('SMS.records.appointment')} testId="event-view">
      {record.isPending && (
        <div className="flex justify-center py-10">
          <Spinner className="size-6 text-primary" label={t('general.loading')} />
        </div>
      )}
      {record.isError && <RecordFailed onRetry={() => void record.refetch()} />}
      {data && (
        <div className="flex flex-col gap-4">
          <p className="text-lg font-bold" data-testid="event-view-title">
            {data.title}
          </p>
          <dl className="divide-y divide-line rounded-xl border border-line px-4 dark:divide-white/10 dark:border-white/10">
            <RecordRow icon={<CalendarClock className="size-4" />} label={t('SMS.records.startsAt')}>
              {when}
            </RecordRow>
            <RecordRow icon={<UserRound className="size-4" />} label={t('SMS.records.createdBy')}>
              {data.created_by?.name}
            </RecordRow>
            {data.notes && (
              <RecordRow icon={<NotebookText className="size-4" />} label={t('SMS.records.notes')}>
                <span className="whitespace-pre-wrap">{data.notes}</span>
              </RecordRow>
            )}
          </dl>
        </div>
      )}
    </RecordDialog>
  );
}
