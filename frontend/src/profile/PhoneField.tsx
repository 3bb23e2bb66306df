import { useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { COUNTRIES, joinPhone, splitPhone } from './phoneNumber';

/** An international number: the country's code chosen from a list, the rest typed. */
export function PhoneField({ label, value, onChange, error }: { label: string; value: string; onChange(next: string): void; error?: string }) {
  const { t, i18n } = useTranslation();
  const id = useId();
  const parsed = splitPhone(value);
  // With no number typed yet, the chosen country lives here.
  const [chosen, setChosen] = useState(parsed.country);
  const country = value ? parsed.country : chosen;
  const national = parsed.national;
  const border = error ? 'border-destructive' : 'border-line focus-within:border-primary';
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium text-ink-2 dark:text-white/70">
        {label}
      </label>
      <div dir="ltr" className={`flex h-11 overflow-hidden rounded-xl border bg-white focus-within:ring-4 focus-within:ring-primary/15 dark:bg-white/5 ${border}`}>
        <select
          aria-label={t('Profile.country')}
          data-testid="phone-country"
          value={country.iso}
          onChange={(event) => {
            const next = COUNTRIES.find((item) => item.iso === event.target.value) ?? country;
            setChosen(next);
            onChange(joinPhone(next, national));
          }}
          className="w-44 shrink-0 border-e border-line bg-surface-2 px-2 text-sm outline-none dark:border-white/10 dark:bg-white/5"
        >
          {COUNTRIES.map((item) => (
            <option key={item.iso} value={item.iso}>
              {`+${item.dial}  ${i18n.language === 'ar' ? item.ar : item.en}`}
            </option>
          ))}
        </select>
        <input
          id={id}
          type="tel"
          inputMode="tel"
          autoComplete="tel-national"
          name="phone"
          value={national}
          aria-invalid={error ? true : undefined}
          onChange={(event) => onChange(joinPhone(country, event.target.value))}
          className="min-w-0 flex-1 bg-transparent px-3 text-[15px] text-ink outline-none dark:text-white"
        />
      </div>
      {error && (
        <p role="alert" className="text-[13px] font-medium text-destructive" data-testid="phone-error">
          {error}
        </p>
      )}
    </div>
  );
}
