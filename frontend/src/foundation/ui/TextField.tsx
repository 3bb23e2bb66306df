import { forwardRef, useId, useState, type InputHTMLAttributes, type ReactNode } from 'react';
import { Eye, EyeOff } from 'lucide-react';

interface FieldProps extends InputHTMLAttributes<HTMLInputElement> {
  label: string;
  error?: string;
  hint?: ReactNode;
  toggleLabels?: { show: string; hide: string };
}

const inputClass =
  'h-11 w-full rounded-xl border bg-white px-3.5 text-[15px] text-ink placeholder:text-ink-3 transition-shadow focus:outline-none focus:ring-4';

export const TextField = forwardRef<HTMLInputElement, FieldProps>(function TextField({ label, error, hint, id, type, toggleLabels, className = '', dir, ...rest }, ref) {
  const generated = useId();
  const inputId = id ?? generated;
  const errorId = `${inputId}-error`;
  const [visible, setVisible] = useState(false);
  const isPassword = type === 'password';
  const stateClass = error ? 'border-destructive focus:ring-destructive/15' : 'border-line focus:border-primary focus:ring-primary/15';
  return (
    <div className={`flex flex-col gap-1.5 ${className}`}>
      <label htmlFor={inputId} className="text-sm font-medium text-ink-2">
        {label}
      </label>
      <div className="relative" dir={dir}>
        <input
          ref={ref}
          id={inputId}
          type={isPassword && visible ? 'text' : type}
          aria-invalid={error ? true : undefined}
          aria-describedby={error ? errorId : undefined}
          className={`${inputClass} ${stateClass} ${isPassword ? 'pe-11' : ''}`}
          {...rest}
        />
        {isPassword && toggleLabels && (
          <button
            type="button"
            onClick={() => setVisible((value) => !value)}
            aria-label={visible ? toggleLabels.hide : toggleLabels.show}
            aria-pressed={visible}
            className="absolute inset-y-0 end-0 flex w-11 items-center justify-center rounded-e-xl text-ink-3 hover:text-ink-2 focus-visible:outline-2 focus-visible:outline-primary"
          >
            {visible ? <EyeOff className="size-[18px]" /> : <Eye className="size-[18px]" />}
          </button>
        )}
      </div>
      {error && (
        <p id={errorId} role="alert" className="text-[13px] font-medium text-destructive" data-testid={`${rest.name ?? inputId}-error`}>
          {error}
        </p>
      )}
      {hint}
    </div>
  );
});
