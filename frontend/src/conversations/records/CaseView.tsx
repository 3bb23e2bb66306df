import { useQuery } from '@tanstack/react-query';
import { CalendarDays, Hash, UserRound, Users } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useCalendarPreference } from '../../foundation/preferences/calendar';
import { dayLabel } from '../../foundation/preferences/dayLabel';
import { QueryKeys } from '../../foundation/query/queryKeys';
import { Spinner } from '../../foundation/ui/Spinner';
import { avatarInitial, nameColor } from '../../foundation/ui/nameColor';
import { useSession } from '../../session/session';
import { fetchRecord } from './fetchRecord';
import { RecordDialog, RecordRow } from './RecordDialog';
import { RecordFailed } from './RecordFailed';

interface CaseRecord {
  id: string;
  name?: string;
  case_number?: string;
  is_trashed?: boolean;
  created_at?: string;
  client?: { name?: string } | null;
  members?: { id: string; name?: string }[];
}

/** The case (or project) a case conversation belongs to, from the platform's records. */
export default function CaseView({ id, caseId }: { id: string; caseId: string }) {
  const { t, i18n } = useTranslation();
  const { isLegal } = useSession();
  // Dates follow the member's calendar, as the timeline's do.
  const showHijri = useCalendarPreference((state) => state.showHijri);
  const record = useQuery({
    queryKey: [QueryKeys.cases.details, caseId],
    queryFn: () => fetchRecord<CaseRecord>(`/cases/${encodeURIComponent(caseId)}`),
    retry: false,
    gcTime: 300_000,
  });
  const data = record.data;
  const opened = data?.created_at ? new Date(data.created_at) : undefined;
  const members = data?.members ?? [];

  return (
    <RecordDialog id={id} title={t(isLegal ? 'Records.caseView' : 'Records.projectView')} testId="case-view">
      {record.isPending && (
        <div className="flex justify-center py-10">
          <Spinner className="size-6 text-primary" label={t('general.loading')} />
        </div>
      )}
      {record.isError && <RecordFailed onRetry={() => void record.refetch()} />}
      {data && (
        <div className="flex flex-col gap-4">
          <div>
            <p className="text-lg font-bold" data-testid="case-view-name">
              {data.name}
            </p>
            {data.is_trashed && <p className="mt-1 text-xs font-semibold text-destructive">{t('Records.archived')}</p>}
          </div>
          <dl className="divide-y divide-line rounded-xl border border-line px-4 dark:divide-white/10 dark:border-white/10">
            <RecordRow icon={<Hash className="size-4" />} label={t('Records.caseNumber')}>
              <bdi dir="ltr" data-testid="case-view-number">
                {data.case_number || t('Records.notGiven')}
              </bdi>
            </RecordRow>
            <RecordRow icon={<UserRound className="size-4" />} label={t('Records.client')}>
              <span data-testid="case-view-client">{data.client?.name || t('Records.notGiven')}</span>
            </RecordRow>
            {opened && !Number.isNaN(opened.getTime()) && (
              <RecordRow icon={<CalendarDays className="size-4" />} label={t('Records.createdAt')}>
                {dayLabel(opened, i18n.language, showHijri)}
              </RecordRow>
            )}
          </dl>
          {members.length > 0 && (
            <section>
              <h3 className="mb-2 flex items-center gap-2 text-sm font-bold">
                <Users className="size-4 text-ink-3" aria-hidden />
                {t('Records.members', { count: members.length })}
              </h3>
              <ul className="flex flex-wrap gap-2" data-testid="case-view-members">
                {members.map((member) => (
                  <li key={member.id} className="inline-flex items-center gap-2 rounded-full bg-surface-2 py-1 ps-1 pe-3 text-xs dark:bg-white/5">
                    <span className="inline-flex size-6 items-center justify-center rounded-full text-[11px] font-bold text-white" style={{ background: nameColor(member.name) }} aria-hidden>
                      {avatarInitial(member.name)}
                    </span>
                    {member.name}
                  </li>
                ))}
              </ul>
            </section>
          )}
        </div>
      )}
    </RecordDialog>
  );
}
