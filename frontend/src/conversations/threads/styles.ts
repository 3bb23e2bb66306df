export const HEADER_BUTTON =
  'inline-flex size-9 items-center justify-center rounded-lg text-ink-2 transition hover:bg-surface-2 hover:text-ink focus-visible:outline-2 focus-visible:outline-primary aria-pressed:bg-primary-soft aria-pressed:text-primary dark:text-white/70 dark:hover:bg-white/10 dark:hover:text-white dark:aria-pressed:bg-primary/25 dark:aria-pressed:text-white';

// Form fields and buttons of the thread dialogs.
export const FIELD = 'w-full rounded-lg border border-line bg-white px-3 py-2 text-sm outline-none placeholder:text-ink-3 focus:border-primary focus:ring-4 focus:ring-primary/10 aria-[invalid=true]:border-destructive dark:border-white/15 dark:bg-white/5';
export const PRIMARY_BUTTON =
  'inline-flex items-center justify-center gap-2 rounded-lg bg-primary px-4 py-2 text-sm font-semibold text-white hover:bg-primary-hover disabled:opacity-60 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary';
export const SECONDARY_BUTTON =
  'inline-flex items-center justify-center rounded-lg border border-line px-4 py-2 text-sm font-semibold text-ink-2 hover:bg-surface-2 focus-visible:outline-2 focus-visible:outline-primary dark:border-white/15 dark:text-white/80 dark:hover:bg-white/10';
