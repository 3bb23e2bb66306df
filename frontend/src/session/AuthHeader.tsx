import { Link } from 'react-router';
import { useTranslation } from 'react-i18next';
import { Logo } from '../foundation/ui/Logo';
import { LanguageSwitch } from './LanguageSwitch';

export function AuthHeader({ prompt, action, to }: { prompt?: string; action?: string; to?: string }) {
  const { t } = useTranslation();
  return (
    <header className="flex items-center justify-between gap-4 px-6 py-5 sm:px-10">
      <Link to="/" className="rounded-lg focus-visible:outline-2 focus-visible:outline-offset-4 focus-visible:outline-primary">
        <Logo label={t('general.appName')} />
      </Link>
      <div className="flex items-center gap-3 text-sm">
        <span className="lg:hidden">
          <LanguageSwitch />
        </span>
        {prompt && <span className="hidden text-ink-2 sm:inline">{prompt}</span>}
        {action && to && (
          <Link
            to={to}
            className="rounded-lg border border-line bg-white px-3.5 py-1.5 font-semibold text-primary shadow-sm hover:border-primary/40 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary"
          >
            {action}
          </Link>
        )}
      </div>
    </header>
  );
}
