import { Globe } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { changeLanguage } from '../foundation/i18n/i18n';

export function LanguageSwitch({ tone = 'light' }: { tone?: 'light' | 'dark' }) {
  const { t, i18n } = useTranslation();
  const next = i18n.language === 'ar' ? 'en' : 'ar';
  const colours = tone === 'dark' ? 'text-white/80 hover:bg-white/10 hover:text-white' : 'text-ink-2 hover:bg-white hover:text-ink';
  return (
    <button
      type="button"
      lang={next}
      onClick={() => void changeLanguage(next)}
      title={t('general.language')}
      className={`inline-flex items-center gap-1.5 rounded-lg px-2.5 py-1.5 text-sm font-medium transition-colors focus-visible:outline-2 focus-visible:outline-primary ${colours}`}
      data-testid="language-switch"
    >
      <Globe className="size-4" aria-hidden />
      {next === 'ar' ? t('general.arabic') : t('general.english')}
    </button>
  );
}
