import { useEffect, useRef, useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { useNavigate } from 'react-router';
import { useTranslation } from 'react-i18next';
import { Briefcase, ChevronLeft, ChevronRight, LogOut, Plus, Scale } from 'lucide-react';
import { shareOrigin } from '../foundation/config';
import { errorText } from '../foundation/i18n/i18n';
import { firstFieldCode } from '../foundation/errors/fieldErrorMapping';
import { queryClient } from '../foundation/query/queryClient';
import { QueryKeys, WORKSPACES_KEY } from '../foundation/query/queryKeys';
import { Button } from '../foundation/ui/Button';
import { Spinner } from '../foundation/ui/Spinner';
import { runWorkspaceExitHooks } from './exitHooks';
import { AuthCard } from './AuthCard';
import { authApi } from './authApi';
import { registerPushForChoice } from './push';
import { refetchSession } from './session';
import { useLogout } from './useLogout';
import { setWorkspace, type WorkspaceAccount } from './workspaceStore';

const KEEP_ON_CHOICE = new Set<unknown>([QueryKeys.session.query, QueryKeys.workspaces.query]);

export function SelectAccount() {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const { handleLogout, isLoggingOut } = useLogout();
  const workspaces = useQuery({ queryKey: WORKSPACES_KEY, queryFn: authApi.workspaces });
  const [choosing, setChoosing] = useState(false);
  const inProgress = useRef(false);
  const Chevron = i18n.language === 'ar' ? ChevronLeft : ChevronRight;

  useEffect(() => runWorkspaceExitHooks(), []);

  const choose = async (account: WorkspaceAccount) => {
    if (inProgress.current) return;
    inProgress.current = true;
    setChoosing(true);
    try {
      queryClient.removeQueries({ predicate: (query) => !KEEP_ON_CHOICE.has(query.queryKey[0]) });
      setWorkspace(account);
      await registerPushForChoice();
      await refetchSession().catch((error: unknown) => console.warn('Session refetch after the choice failed:', error));
      navigate(`/w/${account.domain}/chat`);
    } catch (error) {
      console.error('Choosing the workspace failed:', error);
    } finally {
      inProgress.current = false;
      setChoosing(false);
    }
  };

  const list = (workspaces.data ?? []) as WorkspaceAccount[];
  return (
    <AuthCard title={t('workspaces.yourWorkspaces')} subtitle={t('workspaces.chooseText')}>
      <div className="relative max-h-[300px] overflow-y-auto rounded-xl border border-line" data-testid="workspaces-list">
        {workspaces.isPending && (
          <div className="flex justify-center p-8">
            <Spinner className="size-6 text-primary" label={t('general.loading')} />
          </div>
        )}
        {workspaces.isError && (
          <p role="alert" className="p-5 text-center text-sm font-medium text-destructive">
            {errorText(firstFieldCode(workspaces.error))}
          </p>
        )}
        {workspaces.isSuccess && list.length === 0 && (
          <div className="flex flex-col items-center gap-4 p-8 text-center" data-testid="workspaces-empty">
            <p className="text-[15px] text-ink-2">{t('workspaces.noWorkspace')}</p>
            <Button variant="secondary" onClick={() => navigate('/workspaces/create-account')}>
              <Plus className="size-4" />
              {t('workspaces.createWorkspace')}
            </Button>
          </div>
        )}
        {workspaces.isSuccess && list.length > 0 && (
          <ul className="divide-y divide-line">
            {list.map((account) => {
              const Icon = account.type === 'business' ? Briefcase : Scale;
              return (
                <li key={String(account.id)}>
                  <button
                    type="button"
                    onClick={() => void choose(account)}
                    data-testid="workspace-row"
                    data-domain={account.domain}
                    className="flex w-full items-center gap-3.5 px-4 py-3.5 text-start transition-colors hover:bg-primary-soft/60 focus-visible:bg-primary-soft focus-visible:outline-2 focus-visible:-outline-offset-2 focus-visible:outline-focus"
                  >
                    <span className="flex size-10 shrink-0 items-center justify-center rounded-xl bg-primary-soft text-primary">
                      <Icon className="size-5" aria-label={t(account.type === 'business' ? 'workspaces.business' : 'workspaces.legal')} />
                    </span>
                    <span className="min-w-0 flex-1">
                      <span className="block truncate font-semibold text-ink">{account.name}</span>
                      {/* An address reads left to right and is cut at its end, in both languages; it lines up with the interface's side. */}
                      <span className="block truncate text-[13px] text-ink-3" dir="ltr" style={{ textAlign: i18n.language === 'ar' ? 'right' : 'left' }} data-testid="workspace-address">
                        {`${shareOrigin()}/w/${account.domain}`}
                      </span>
                    </span>
                    <Chevron className="size-5 shrink-0 text-ink-3" aria-hidden />
                  </button>
                </li>
              );
            })}
          </ul>
        )}
        {choosing && (
          <div className="absolute inset-0 flex items-center justify-center bg-white/60 backdrop-blur-sm" data-testid="choosing-overlay">
            <Spinner className="size-7 text-primary" />
          </div>
        )}
      </div>
      <Button variant="secondary" className="mt-6 w-full" loading={isLoggingOut} onClick={() => void handleLogout()} data-testid="logout-button">
        {!isLoggingOut && <LogOut className="size-4" />}
        {isLoggingOut ? t('workspaces.loggingOut') : t('workspaces.logout')}
      </Button>
    </AuthCard>
  );
}
