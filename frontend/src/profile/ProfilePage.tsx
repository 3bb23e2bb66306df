import * as Tabs from '@radix-ui/react-tabs';
import { ArrowLeft, ArrowRight, CalendarOff, KeyRound, Trash2, UserRound } from 'lucide-react';
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate, useParams } from 'react-router';
import { fieldErrorMapping, translate } from '../foundation/i18n/i18n';
import { PreferenceNames, writeCookie } from '../foundation/preferences/cookies';
import { queryClient } from '../foundation/query/queryClient';
import { toast } from '../foundation/shell/toast';
import { Spinner } from '../foundation/ui/Spinner';
import { AuthPortal, setShowAuthSkeleton } from '../session/authPortal';
import { runWorkspaceExitHooks } from '../session/exitHooks';
import { useSession } from '../session/session';
import { setWorkspace } from '../session/workspaceStore';
import { AccountTab } from './AccountTab';
import { ConfirmDialog } from '../foundation/ui/ConfirmDialog';
import { LeaveRequestsTab } from './LeaveRequestsTab';
import { initialsOf } from './initials';
import { PasswordTab } from './PasswordTab';
import { useDeleteAccount, useProfileQuery } from './profileQueries';

type TabId = 'account' | 'password' | 'leave';
const TABS: { id: TabId; key: string; Icon: typeof UserRound }[] = [
  { id: 'account', key: 'Profile.Account', Icon: UserRound },
  { id: 'password', key: 'Profile.Change Password', Icon: KeyRound },
  { id: 'leave', key: 'Profile.Leave Requests', Icon: CalendarOff },
];

const tabClass =
  'flex w-full items-center gap-2.5 rounded-lg px-3 py-2.5 text-start text-sm font-medium text-ink-2 outline-none transition-colors hover:bg-white focus-visible:ring-2 focus-visible:ring-primary data-[state=active]:bg-white data-[state=active]:text-primary data-[state=active]:shadow-sm dark:text-white/70 dark:hover:bg-white/5 dark:data-[state=active]:bg-white/10 dark:data-[state=active]:text-white';

/** The member's own page: account data, password, leave requests and deleting the account. */
export function ProfilePage() {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const { workspaceDomain } = useParams();
  const { session } = useSession();
  const profile = useProfileQuery();
  const [tab, setTab] = useState<TabId>('account');
  const [confirmDelete, setConfirmDelete] = useState(false);
  const remove = useDeleteAccount();
  const deleting = useRef(false);

  const back = () => {
    // Opened straight from an address there is no page to go back to: the chat is the way out.
    const index = (window.history.state as { idx?: number } | null)?.idx ?? 0;
    if (index > 0) navigate(-1);
    else navigate(`/w/${workspaceDomain ?? ''}/chat`);
  };

  const deleteAccount = async () => {
    if (deleting.current) return;
    deleting.current = true;
    const request = remove.mutateAsync();
    toast.promise(request, {
      loading: translate('Profile.Deleting account'),
      success: translate('Profile.Account deleted successfully!'),
      error: (error) => fieldErrorMapping(error),
    });
    try {
      await request;
      // The same end as signing out: the connection stops, nothing of the account stays cached.
      runWorkspaceExitHooks();
      setWorkspace(null);
      writeCookie(PreferenceNames.authPortal, AuthPortal.unset);
      setShowAuthSkeleton(true);
      queryClient.clear();
      navigate('/auth/login', { replace: true });
    } catch {
      setConfirmDelete(false);
    } finally {
      deleting.current = false;
    }
  };

  if (profile.isPending || profile.isFetching) {
    return (
      <div className="flex h-full min-h-screen items-center justify-center bg-surface-2 dark:bg-[#1b1b1f]" data-testid="profile-loading">
        <Spinner className="size-8" />
      </div>
    );
  }
  if (profile.isError || !profile.data) {
    return (
      <div className="flex min-h-screen flex-col items-center justify-center gap-4 bg-surface-2" role="alert">
        <p>{fieldErrorMapping(profile.error)}</p>
        <button type="button" className="text-primary underline" onClick={() => void profile.refetch()}>
          {t('Chat.Tap to retry')}
        </button>
      </div>
    );
  }

  const name = profile.data.name ?? '';
  const BackIcon = i18n.language === 'ar' ? ArrowRight : ArrowLeft;
  return (
    <div className="flex h-screen flex-col bg-surface-2 text-ink dark:bg-[#1b1b1f] dark:text-[#ececf3]" data-testid="profile-page">
      <header className="flex h-16 shrink-0 items-center gap-3 border-b border-line bg-white px-5 dark:border-white/10 dark:bg-[#232328]">
        <button
          type="button"
          onClick={back}
          aria-label={t('Profile.backToChat')}
          title={t('Profile.backToChat')}
          data-testid="profile-back"
          className="flex size-9 items-center justify-center rounded-lg text-ink-2 outline-none hover:bg-surface-2 focus-visible:ring-2 focus-visible:ring-primary dark:text-white/70 dark:hover:bg-white/10"
        >
          <BackIcon className="size-5" aria-hidden />
        </button>
        <h1 className="truncate text-lg font-bold" data-testid="profile-name">
          {name}
        </h1>
      </header>
      <Tabs.Root dir={i18n.language === 'ar' ? 'rtl' : 'ltr'} value={tab} onValueChange={(value) => setTab(value as TabId)} orientation="vertical" className="flex min-h-0 flex-1">
        <aside className="flex w-[280px] shrink-0 flex-col gap-5 overflow-y-auto border-e border-line p-5 dark:border-white/10">
          <div className="flex flex-col items-center gap-3 pt-2">
            <span className="flex size-24 items-center justify-center rounded-full bg-primary text-3xl font-bold text-white" aria-hidden>
              {initialsOf(name)}
            </span>
            <p className="max-w-full truncate font-semibold">{name}</p>
            {profile.data.email && (
              <p className="max-w-full truncate text-xs text-ink-3" dir="ltr">
                {profile.data.email}
              </p>
            )}
          </div>
          <Tabs.List aria-label={t('Chat.Profile')} className="space-y-1">
            {TABS.map(({ id, key, Icon }) => (
              <Tabs.Trigger key={id} value={id} className={tabClass} data-testid={`profile-tab-${id}`}>
                <Icon className="size-4" aria-hidden />
                {t(key)}
              </Tabs.Trigger>
            ))}
          </Tabs.List>
          <button
            type="button"
            onClick={() => setConfirmDelete(true)}
            data-testid="profile-delete"
            className="mt-auto flex w-full items-center gap-2.5 rounded-lg px-3 py-2.5 text-start text-sm font-medium text-destructive outline-none hover:bg-destructive/10 focus-visible:ring-2 focus-visible:ring-destructive"
          >
            <Trash2 className="size-4" aria-hidden />
            {t('Profile.Delete Account')}
          </button>
        </aside>
        <main className="min-w-0 flex-1 overflow-y-auto p-8">
          <Tabs.Content value="account" className="outline-none">
            <AccountTab profile={profile.data} />
          </Tabs.Content>
          <Tabs.Content value="password" className="outline-none">
            <PasswordTab />
          </Tabs.Content>
          <Tabs.Content value="leave" className="outline-none">
            <LeaveRequestsTab memberId={session?.member_id === undefined ? undefined : String(session.member_id)} />
          </Tabs.Content>
        </main>
      </Tabs.Root>
      <ConfirmDialog
        open={confirmDelete}
        onOpenChange={setConfirmDelete}
        title={t('Profile.Delete Account')}
        text={t('Profile.deleteConfirm')}
        confirmLabel={t('Profile.Delete')}
        cancelLabel={t('Profile.Cancel')}
        danger
        busy={remove.isPending}
        onConfirm={() => void deleteAccount()}
        testId="delete-dialog"
      />
    </div>
  );
}
