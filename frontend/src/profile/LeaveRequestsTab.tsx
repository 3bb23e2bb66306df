import { ChevronLeft, ChevronRight, Plus, Undo2 } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';
import { fieldErrorMapping, translate } from '../foundation/i18n/i18n';
import { useCalendarPreference } from '../foundation/preferences/calendar';
import { toast } from '../foundation/shell/toast';
import { Button } from '../foundation/ui/Button';
import { Spinner } from '../foundation/ui/Spinner';
import { ConfirmDialog } from '../foundation/ui/ConfirmDialog';
import { CreateLeaveDialog } from './CreateLeaveDialog';
import { leaveDateText } from './leaveDate';
import { useMemberLeaveRequests, useReturnFromLeave } from './leaveQueries';
import { creatingBlocked, listParamsFrom, openLeave, rejectionReasonOf, type LeaveRequest } from './leaveRules';

const BADGES: Record<string, { key: string; className: string }> = {
  pending: { key: 'Profile.Pending', className: 'bg-amber-100 text-amber-800 dark:bg-amber-400/15 dark:text-amber-300' },
  approved: { key: 'Profile.Approved', className: 'bg-emerald-100 text-emerald-800 dark:bg-emerald-400/15 dark:text-emerald-300' },
  rejected: { key: 'Profile.Rejected', className: 'bg-rose-100 text-rose-800 dark:bg-rose-400/15 dark:text-rose-300' },
};

function StatusBadge({ status }: { status?: string }) {
  const { t } = useTranslation();
  const badge = status ? BADGES[status] : undefined;
  return (
    <span className={`inline-flex rounded-full px-2.5 py-0.5 text-xs font-semibold ${badge?.className ?? 'bg-surface-2 text-ink-2'}`} data-testid="leave-status">
      {badge ? t(badge.key) : (status ?? '-')}
    </span>
  );
}

export function LeaveRequestsTab({ memberId }: { memberId: string | undefined }) {
  const { t, i18n } = useTranslation();
  const showHijri = useCalendarPreference((state) => state.showHijri);
  const [search] = useSearchParams();
  const extra = useMemo(() => listParamsFrom(search), [search]);
  const [page, setPage] = useState(1);
  const list = useMemberLeaveRequests(memberId, page, extra);
  const requests: LeaveRequest[] = list.data?.data ?? [];
  const lastPage = Math.max(1, Number(list.data?.meta?.lastPage ?? 1));
  // The rules read the newest requests, which only the first page holds.
  const newest = page === 1 ? requests : [];
  const open = openLeave(newest);
  const blocked = page === 1 && creatingBlocked(requests);
  const [creating, setCreating] = useState(false);
  const [confirmReturn, setConfirmReturn] = useState(false);
  const returning = useReturnFromLeave();
  const date = (value?: string | null) => leaveDateText(value, i18n.language, showHijri);

  const sendReturn = async () => {
    if (!open || returning.isPending) return;
    const request = returning.mutateAsync(open.id);
    toast.promise(request, {
      loading: translate('Profile.Processing return from leave'),
      success: translate('Profile.Return from leave processed successfully!'),
      error: (error) => fieldErrorMapping(error),
    });
    try {
      await request;
    } catch {
      // told by the notice
    }
    setConfirmReturn(false);
  };

  const headers = ['Reason', 'Rejection Reason', 'Status', 'Leave Date', 'Return Date', 'Approved By', 'Created At'];
  return (
    <section className="space-y-4" data-testid="profile-leave-requests">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h2 className="text-lg font-bold">{t('Profile.My Leave Requests')}</h2>
        <div className="flex gap-2">
          {open && (
            <Button variant="secondary" onClick={() => setConfirmReturn(true)} disabled={returning.isPending} data-testid="leave-return">
              <Undo2 className="size-4" aria-hidden />
              {t('Profile.Return to Work')}
            </Button>
          )}
          <Button onClick={() => setCreating(true)} disabled={blocked || list.isPending} data-testid="leave-create">
            <Plus className="size-4" aria-hidden />
            {t('Profile.Create New Request')}
          </Button>
        </div>
      </div>
      <div className="overflow-x-auto rounded-xl border border-line bg-white dark:border-white/10 dark:bg-white/5">
        <table className="w-full min-w-[760px] text-start text-sm" data-testid="leave-table">
          <thead className="bg-surface-2 text-xs font-semibold text-ink-2 dark:bg-white/5 dark:text-white/60">
            <tr>
              {headers.map((key) => (
                <th key={key} scope="col" className="px-3 py-2.5 text-start">
                  {t(`Profile.${key}`)}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {list.isPending ? (
              <tr>
                <td colSpan={headers.length} className="py-10 text-center">
                  <Spinner className="mx-auto size-6" />
                </td>
              </tr>
            ) : list.isError ? (
              <tr>
                <td colSpan={headers.length} className="py-10 text-center text-destructive" role="alert">
                  {t('Profile.loadFailed')}
                </td>
              </tr>
            ) : requests.length === 0 ? (
              <tr>
                <td colSpan={headers.length} className="py-10 text-center text-ink-3" data-testid="leave-empty">
                  {t('Profile.noLeaveRequests')}
                </td>
              </tr>
            ) : (
              requests.map((request) => (
                <tr key={request.id} className="border-t border-line dark:border-white/10" data-testid="leave-row">
                  <td className="max-w-[240px] truncate px-3 py-2.5" title={request.reason ?? undefined}>
                    {request.reason || <span className="text-ink-3">{t('Profile.No reason provided')}</span>}
                  </td>
                  <td className="max-w-[200px] truncate px-3 py-2.5">{rejectionReasonOf(request) ?? '-'}</td>
                  <td className="px-3 py-2.5">
                    <StatusBadge status={request.status} />
                  </td>
                  <td className="px-3 py-2.5 whitespace-nowrap">{date(request.leave_date)}</td>
                  <td className="px-3 py-2.5 whitespace-nowrap">{date(request.return_date)}</td>
                  <td className="px-3 py-2.5">{request.approved_by?.name || '-'}</td>
                  <td className="px-3 py-2.5 whitespace-nowrap">{date(request.created_at)}</td>
                </tr>
              ))
            )}
          </tbody>
        </table>
      </div>
      {lastPage > 1 && (
        <div className="flex items-center justify-end gap-2 text-sm">
          <button type="button" aria-label={t('Profile.previousPage')} disabled={page <= 1} onClick={() => setPage(page - 1)} className="rounded-lg p-1.5 hover:bg-surface-2 disabled:opacity-40">
            <ChevronRight className="size-4 ltr:rotate-180" aria-hidden />
          </button>
          <span>{t('Profile.pageOf', { page, last: lastPage })}</span>
          <button type="button" aria-label={t('Profile.nextPage')} disabled={page >= lastPage} onClick={() => setPage(page + 1)} className="rounded-lg p-1.5 hover:bg-surface-2 disabled:opacity-40">
            <ChevronLeft className="size-4 ltr:rotate-180" aria-hidden />
          </button>
        </div>
      )}
      <CreateLeaveDialog open={creating} onOpenChange={setCreating} />
      <ConfirmDialog
        open={confirmReturn}
        onOpenChange={setConfirmReturn}
        title={t('Profile.Return to Work')}
        text={t('Profile.returnConfirm')}
        confirmLabel={t('Profile.Confirm Return')}
        cancelLabel={t('Profile.Cancel')}
        busy={returning.isPending}
        onConfirm={() => void sendReturn()}
        testId="return-dialog"
      />
    </section>
  );
}
