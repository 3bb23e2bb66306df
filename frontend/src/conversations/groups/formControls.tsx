// The search field and check rows of the group dialogs.
import type { ReactNode } from 'react';

/** A search field with a leading icon, mirrored in Arabic. */
export function SearchBox({ value, onChange, label, testId, autoFocus }: { value: string; onChange(value: string): void; label: string; testId?: string; autoFocus?: boolean }) {
  return (
    <input
      type="search"
      value={value}
      autoFocus={autoFocus}
      onChange={(event) => onChange(event.target.value)}
      placeholder={label}
      aria-label={label}
      data-testid={testId}
      className="h-10 w-full rounded-xl border border-line bg-white px-3 text-sm text-ink placeholder:text-ink-3 focus:border-primary focus:ring-4 focus:ring-primary/15 focus:outline-none dark:border-white/10 dark:bg-white/5 dark:text-white"
    />
  );
}

/** A row that toggles a check box when clicked anywhere on it. */
export function CheckRow({ checked, onToggle, children, testId }: { checked: boolean; onToggle(): void; children: ReactNode; testId?: string }) {
  return (
    <label className="flex cursor-pointer items-center gap-3 rounded-lg px-2 py-2 hover:bg-surface-2 dark:hover:bg-white/5" data-testid={testId} data-checked={checked}>
      <input type="checkbox" checked={checked} onChange={onToggle} className="size-4 shrink-0 accent-[var(--color-primary)]" />
      {children}
    </label>
  );
}
