import { useRef, type ClipboardEvent, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { CODE_LENGTH as LENGTH, completes, enterIntoSlot } from './codeEntry';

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
  // The latest value, also between two events of one burst (autofill, fast typing) before a render.
  const latest = useRef(value);
  latest.current = value;
  const chars = Array.from({ length: LENGTH }, (_, index) => value[index] ?? '');

  const update = (next: string, focusIndex: number) => {
    const before = latest.current;
    latest.current = next;
    onChange(next);
    refs.current[Math.min(focusIndex, LENGTH - 1)]?.focus();
    if (completes(before, next)) onComplete(next);
  };

  const enter = (index: number, raw: string) => {
    const entry = enterIntoSlot(latest.current, index, raw);
    if (entry.value !== latest.current) update(entry.value, entry.focus);
    // Typing the character a slot already holds still moves on.
    else refs.current[entry.focus]?.focus();
  };

  const onKeyDown = (index: number, event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Backspace') {
      event.preventDefault();
      if (latest.current[index]) update(latest.current.slice(0, index) + latest.current.slice(index + 1), index);
      else if (index > 0) update(latest.current.slice(0, index - 1) + latest.current.slice(index), index - 1);
    } else if (event.key === 'ArrowLeft') refs.current[Math.max(0, index - 1)]?.focus();
    else if (event.key === 'ArrowRight') refs.current[Math.min(LENGTH - 1, index + 1)]?.focus();
    else if (event.key === 'Enter') {
      event.preventDefault();
      onEnter();
    }
  };

  const onPaste = (index: number, event: ClipboardEvent<HTMLInputElement>) => {
    event.preventDefault();
    enter(index, event.clipboardData.getData('text'));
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
          aria-label={t('auth.codeDigit', { n: index + 1 })}
          aria-invalid={invalid || undefined}
          onChange={(event) => enter(index, event.target.value)}
          onKeyDown={(event) => onKeyDown(index, event)}
          onPaste={(event) => onPaste(index, event)}
          onFocus={(event) => event.target.select()}
          className={`h-14 w-12 rounded-xl border bg-white text-center text-xl font-semibold text-ink transition-shadow focus:outline-none focus:ring-4 ${invalid ? 'border-destructive focus:ring-destructive/15' : 'border-line focus:border-primary focus:ring-primary/15'}`}
        />
      ))}
    </div>
  );
}
