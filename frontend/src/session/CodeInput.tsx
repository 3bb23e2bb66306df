import { useRef, type ClipboardEvent, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';

const LENGTH = 6;

/** Six one-character slots, left to right in either language. */
export function CodeInput({ value, onChange, onComplete, onEnter, invalid }: {
  value: string;
  onChange: (value: string) => void;
  onComplete: (value: string) => void;
  onEnter: () => void;
  invalid?: boolean;
}) {
  const { t } = useTranslation();
  const refs = useRef<(HTMLInputElement | null)[]>([]);
  const chars = Array.from({ length: LENGTH }, (_, index) => value[index] ?? '');

  const update = (next: string, focusIndex: number) => {
    const clean = next.replace(/\s/g, '').slice(0, LENGTH);
    onChange(clean);
    refs.current[Math.min(focusIndex, LENGTH - 1)]?.focus();
    if (clean.length === LENGTH) onComplete(clean);
  };

  const onInput = (index: number, typed: string) => {
    const char = typed.slice(-1);
    if (!char) return;
    const next = (value.slice(0, index) + char + value.slice(index + 1)).slice(0, LENGTH);
    update(next, index + 1);
  };

  const onKeyDown = (index: number, event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Backspace') {
      event.preventDefault();
      if (chars[index]) update(value.slice(0, index) + value.slice(index + 1), index);
      else if (index > 0) update(value.slice(0, index - 1) + value.slice(index), index - 1);
    } else if (event.key === 'ArrowLeft') refs.current[Math.max(0, index - 1)]?.focus();
    else if (event.key === 'ArrowRight') refs.current[Math.min(LENGTH - 1, index + 1)]?.focus();
    else if (event.key === 'Enter') {
      event.preventDefault();
      onEnter();
    }
  };

  const onPaste = (event: ClipboardEvent<HTMLInputElement>) => {
    event.preventDefault();
    const pasted = event.clipboardData.getData('text').replace(/\s/g, '');
    if (pasted) update(pasted, pasted.length);
  };

  return (
    <div dir="ltr" className="flex justify-between gap-2" role="group" aria-label={t('auth.codeLabel')} data-testid="code-input">
      {chars.map((char, index) => (
        <input
          key={index}
          ref={(element) => {
            refs.current[index] = element;
          }}
          value={char}
          inputMode="numeric"
          autoComplete={index === 0 ? 'one-time-code' : 'off'}
          autoFocus={index === 0}
          maxLength={2}
          aria-label={t('auth.codeDigit', { n: index + 1 })}
          aria-invalid={invalid || undefined}
          onChange={(event) => onInput(index, event.target.value)}
          onKeyDown={(event) => onKeyDown(index, event)}
          onPaste={onPaste}
          onFocus={(event) => event.target.select()}
          className={`h-14 w-12 rounded-xl border bg-white text-center text-xl font-semibold text-ink transition-shadow focus:outline-none focus:ring-4 ${invalid ? 'border-destructive focus:ring-destructive/15' : 'border-line focus:border-primary focus:ring-primary/15'}`}
        />
      ))}
    </div>
  );
}
