import { Check } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { chooseLanguage, languageChoice } from './i18n';
import type { LanguageChoice } from './language';

const CHOICES: { value: LanguageChoice; labelKey: string; lang?: string }[] = [
  { value: 'ar', labelKey: 'general.arabic', lang: 'ar' },
  { value: 'en', labelKey: 'general.english', lang: 'en' },
  { value: 'system', labelKey: 'appearance.systemLanguage' },
];

/** Arabic, English or the system's language; applied at once, kept on the device. */
export function LanguageSwitch() {
  const { t } = useTranslation();
  const [choice, setChoice] = useState<LanguageChoice>(languageChoice);
  const choose = (value: LanguageChoice) => {
    setChoice(value);
    void chooseLanguage(value);
  };
  return (
    <div data-testid="language-switch">
      <h3 id="language-switch-title" className="text-base font-semibold">
        {t('appearance.language')}
      </h3>
      <p className="text-sm text-ink-3">{t('appearance.languageHint')}</p>
      <div className="mt-3 flex flex-wrap gap-2" role="radiogroup" aria-labelledby="language-switch-title">
        {CHOICES.map((item) => {
          const current = item.value === choice;
          return (
            <button
              key={item.value}
              type="button"
              role="radio"
              aria-checked={current}
              data-value={item.value}
              onClick={() => {
                if (!current) choose(item.value);
              }}
              className={`inline-flex items-center gap-1.5 rounded-lg border px-3.5 py-2 text-sm font-medium outline-none transition-colors focus-visible:ring-2 focus-visible:ring-primary ${
                current ? 'border-primary bg-primary-soft text-primary dark:bg-primary/25 dark:text-white' : 'border-line hover:bg-surface-2 dark:border-white/15 dark:hover:bg-white/5'
              }`}
            >
              {current && <Check className="size-4" aria-hidden />}
              <span lang={item.lang}>{t(item.labelKey)}</span>
            </button>
          );
        })}
      </div>
    </div>
  );
}
