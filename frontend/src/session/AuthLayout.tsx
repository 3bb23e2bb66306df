import type { ReactNode } from 'react';
import { Outlet } from 'react-router';
import { useTranslation } from 'react-i18next';
import { MessagesSquare, CheckCheck, Languages } from 'lucide-react';
import { LanguageSwitch } from './LanguageSwitch';

/** Frame of the sign-in views: always drawn in the light appearance. `version` shows beside the copyright. */
export function AuthLayout({ version }: { version?: ReactNode }) {
  const { t } = useTranslation();
  return (
    <div className="light flex min-h-screen bg-surface-2 text-ink" style={{ colorScheme: 'light' }}>
      <div className="flex min-h-screen flex-1 flex-col">
        <Outlet />
      </div>
      <aside className="relative hidden w-[42%] max-w-[640px] overflow-hidden bg-brand-night text-white lg:flex lg:flex-col lg:justify-between lg:p-12">
        <div aria-hidden className="pointer-events-none absolute -top-32 -end-32 size-[28rem] rounded-full bg-primary/40 blur-3xl" />
        <div aria-hidden className="pointer-events-none absolute -bottom-40 -start-24 size-[26rem] rounded-full bg-fuchsia-500/20 blur-3xl" />
        <div className="relative flex justify-end">
          <LanguageSwitch tone="dark" />
        </div>
        <div className="relative space-y-8">
          <h2 className="max-w-sm text-3xl font-bold leading-snug">{t('auth.brandTagline')}</h2>
          <ul className="space-y-4 text-[15px] text-white/85">
            <li className="flex items-center gap-3"><MessagesSquare className="size-5 shrink-0 text-indigo-300" />{t('auth.brandLine1')}</li>
            <li className="flex items-center gap-3"><CheckCheck className="size-5 shrink-0 text-indigo-300" />{t('auth.brandLine2')}</li>
            <li className="flex items-center gap-3"><Languages className="size-5 shrink-0 text-indigo-300" />{t('auth.brandLine3')}</li>
          </ul>
        </div>
        <p className="relative flex justify-between text-sm text-white/75">
          <span>© Kelvora</span>
          {version}
        </p>
      </aside>
    </div>
  );
}
