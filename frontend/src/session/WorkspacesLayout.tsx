import { useEffect, useState } from 'react';
import { Link, Outlet } from 'react-router';
import { useTranslation } from 'react-i18next';
import { PreferenceNames, readCookie } from '../foundation/preferences/cookies';
import { LanguageSwitch } from './LanguageSwitch';
import { useSession } from './session';
import { Logo } from '../foundation/ui/Logo';

export function WorkspacesLayout() {
  const { t } = useTranslation();
  const { status } = useSession();
  const [skeleton, setSkeleton] = useState<string | null | undefined>(undefined);
  useEffect(() => setSkeleton(readCookie(PreferenceNames.showAuthSkeleton) ?? null), []);

  if (skeleton === undefined) return null;
  if (skeleton !== 'false' && status === 'loading') return null;

  return (
    <div className="light flex min-h-screen bg-surface-2 text-ink" style={{ colorScheme: 'light' }}>
      <div className="flex min-h-screen w-full flex-col lg:w-[58%]">
        <header className="flex items-center justify-between px-6 py-5 sm:px-10">
          <Logo label={t('general.appName')} />
          <LanguageSwitch />
        </header>
        <Outlet />
      </div>
      <aside className="relative hidden w-[42%] flex-col justify-between overflow-hidden bg-brand-night p-12 text-white lg:flex">
        <div aria-hidden className="pointer-events-none absolute -top-32 -start-32 size-[28rem] rounded-full bg-primary/40 blur-3xl" />
        <div className="relative space-y-2 text-4xl font-bold leading-tight">
          <p>{t('workspaces.beTheChange')}</p>
          <p className="text-indigo-300">{t('workspaces.elevate')}</p>
          <p>{t('workspaces.practices')}</p>
        </div>
        <p className="relative text-sm leading-relaxed text-white/60">
          {t('workspaces.agreement')}{' '}
          <Link to="/terms" className="font-semibold text-white underline-offset-2 hover:underline">
            {t('workspaces.terms')}
          </Link>{' '}
          {t('workspaces.and')}{' '}
          <Link to="/politics" className="font-semibold text-white underline-offset-2 hover:underline">
            {t('workspaces.privacy')}
          </Link>
        </p>
      </aside>
    </div>
  );
}
