import { Check, Sun } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { clockTime, dateLanguage } from './dateTimes';
import { useTheme, type Theme } from './theme';

const SWATCHES: { theme: Theme; colour: string; labelKey: string }[] = [
  { theme: 'light', colour: '#ffffff', labelKey: 'appearance.light' },
  { theme: 'dark', colour: '#1d1d21', labelKey: 'appearance.dark' },
];


/** The appearance tab of the settings dialog: a preview and the two theme swatches. */
export function AppearanceTab({ displayName, nameColor }: { displayName: string; nameColor: string }) {
  const { t, i18n } = useTranslation();
  const { theme, toggleTheme } = useTheme();
  const samples = [t('appearance.sample1'), t('appearance.sample2'), t('appearance.sample3'), t('appearance.sample4')];
  const initials = displayName.trim().slice(0, 1);
  const time = clockTime(new Date(), dateLanguage(i18n.language));
  return (
    <div className="space-y-6">
      <div className="space-y-4 rounded-2xl border border-line bg-surface-2 p-4 dark:border-white/10 dark:bg-white/5">
        {[[samples[0]], [samples[1], 'sun'], [samples[2], samples[3]]].map((group, index) => (
          <div key={index} className="flex gap-3">
            <span className="flex size-9 shrink-0 items-center justify-center rounded-full font-bold text-white" style={{ background: nameColor }} aria-hidden>
              {initials}
            </span>
            <div className="min-w-0">
              <p className="text-sm">
                {/* The name keeps its own direction; the time stays whole beside it. */}
                <bdi className="font-semibold">
                  {displayName}
                </bdi>{' '}
                <span className="text-xs text-ink-3">{time}</span>
              </p>
              {group[1] === 'sun' ? (
                <p className="text-[15px]">
                  {group[0]} <Sun className="inline size-4 text-amber-500" aria-label="sun" />
                </p>
              ) : (
                group.map((line) => (
                  <p key={line} className="text-[15px]">
                    {line}
                  </p>
                ))
              )}
            </div>
          </div>
        ))}
      </div>
      <div>
        <h3 className="text-base font-semibold">{t('appearance.theme')}</h3>
        <p className="mt-1 text-sm font-medium">{t('appearance.defaultTheme')}</p>
        <p className="text-sm text-ink-3">{t('appearance.hint')}</p>
        <div className="mt-4 flex gap-4" role="radiogroup" aria-label={t('appearance.theme')}>
          {SWATCHES.map((swatch) => {
            const current = swatch.theme === theme;
            return (
              <button
                key={swatch.theme}
                type="button"
                role="radio"
                aria-checked={current}
                aria-label={t(swatch.labelKey)}
                onClick={() => {
                  if (!current) toggleTheme();
                }}
                className={`relative size-[60px] rounded-xl border shadow-sm focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary ${current ? 'outline-2 outline-offset-2 outline-primary' : 'border-line'}`}
                style={{ background: swatch.colour }}
              >
                {current && (
                  <span className="absolute -end-1.5 -top-1.5 flex size-5 items-center justify-center rounded-full bg-primary text-white">
                    <Check className="size-3.5" />
                  </span>
                )}
              </button>
            );
          })}
        </div>
      </div>
    </div>
  );
}
