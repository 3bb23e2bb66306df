import { useId, useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { usePhoneInput } from 'react-international-phone';
import { countryChoices, DEFAULT_COUNTRY, storedPhone } from './phoneNumber';

/** An international number: the country chosen from a list (or guessed from what is typed), the rest typed and formatted. */
export function PhoneField({ label, value, onChange, error }: { label: string; value: string; onChange(next: string): void; error?: string }) {
  const { t, i18n } = useTranslation();
  const id = useId();
  const choices = useMemo(() => countryChoices(i18n.language), [i18n.language]);
  const { inputValue, country, setCountry, handlePhoneValueChange, inputRef } = usePhoneInput({
    defaultCountry: DEFAULT_COUNTRY,
    value,
    // The code sits in the list beside the field, so the field holds the national part only.
    disableDialCodeAndPrefix: true,
    onChange: (data) => {
      const next = storedPhone(data.phone, data.country.dialCode);
      if (next !== value) onChange(next);
    },
  });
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
          value={country.iso2}
          onChange={(event) => setCountry(event.target.value as typeof country.iso2)}
          className="w-44 shrink-0 border-e border-line bg-surface-2 px-2 text-sm outline-none dark:border-white/10 dark:bg-white/5"
        >
          {choices.map((choice) => (
            <option key={choice.iso2} value={choice.iso2}>
              {`+${choice.dialCode}  ${choice.name}`}
            </option>
          ))}
        </select>
        <input
          id={id}
          ref={inputRef}
          type="tel"
          inputMode="tel"
          autoComplete="tel-national"
          name="phone"
          value={inputValue}
          aria-invalid={error ? true : undefined}
          onChange={handlePhoneValueChange}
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
