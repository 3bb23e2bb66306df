export const HEADER_BUTTON =
  'inline-flex size-9 items-center justify-center rounded-lg text-ink-2 transition hover:bg-surface-2 hover:text-ink focus-visible:outline-2 focus-visible:outline-primary aria-pressed:bg-primary-soft aria-pressed:text-primary dark:text-white/70 dark:hover:bg-white/10 dark:hover:text-white dark:aria-pressed:bg-primary/25 dark:aria-pressed:text-white';
