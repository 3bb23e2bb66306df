import { useNavigate } from 'react-router';
import { useTranslation } from 'react-i18next';
import { LogOut, Repeat } from 'lucide-react';
import { Button } from '../foundation/ui/Button';
import { Logo } from '../foundation/ui/Logo';
import { ConnectionErrorBanner } from '../realtime/ConnectionErrorBanner';
import { useConnectionStatus } from '../realtime/useRealtime';
import { LanguageSwitch } from '../session/LanguageSwitch';
import { useSession } from '../session/session';
import { useLogout } from '../session/useLogout';
import { useWorkspace } from '../session/workspaceStore';

/** The workspace page: who is signed in, where, and whether the connection is up. */
export function WorkspaceHome() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { session } = useSession();
  const workspace = useWorkspace();
  const realtime = useConnectionStatus();
  const { handleLogout, isLoggingOut } = useLogout();
  const name = session?.display_name ?? session?.email ?? '';
  return (
    <div className="flex h-full flex-col bg-surface-2">
      <header className="flex items-center justify-between border-b border-line bg-white px-6 py-3">
        <Logo label={t('general.appName')} />
        <div className="flex items-center gap-2">
          <LanguageSwitch />
          <Button variant="ghost" onClick={() => navigate('/workspaces/select-account')}>
            <Repeat className="size-4" />
            {t('Chat.myAccounts')}
          </Button>
          <Button variant="secondary" loading={isLoggingOut} onClick={() => void handleLogout()} data-testid="logout-button">
            {!isLoggingOut && <LogOut className="size-4" />}
            {isLoggingOut ? t('workspaces.loggingOut') : t('workspaces.logout')}
          </Button>
        </div>
      </header>
      <ConnectionErrorBanner status={realtime} />
      <section className="flex flex-1 items-center justify-center p-8">
        <div className="max-w-lg rounded-2xl border border-line bg-white p-10 text-center shadow-sm">
          <h1 className="text-2xl font-bold text-ink" data-testid="member-name">
            {t('Chat.welcome', { name })}
          </h1>
          <p className="mt-3 text-ink-2">{t('Chat.workspaceHome', { workspace: workspace?.name ?? '' })}</p>
          <p className="mt-6 inline-flex items-center gap-2 text-sm text-ink-3" data-testid="realtime-state">
            <span className={`size-2 rounded-full ${realtime.isConnected ? 'bg-emerald-500' : 'bg-amber-400'}`} />
            {realtime.isConnected ? t('Chat.connected') : t('Chat.connecting')}
          </p>
        </div>
      </section>
    </div>
  );
}
