import { badgeText } from './railTabs';

/** A round count; nothing at zero. */
export function CountBadge({ count, tone = 'primary', className = '', label }: { count: number; tone?: 'primary' | 'danger' | 'muted'; className?: string; label?: string }) {
  if (!(count > 0)) return null;
  const tones = {
    primary: 'bg-primary text-white',
    danger: 'bg-rose-600 text-white',
    muted: 'bg-ink-3/20 text-ink-2 dark:bg-white/15 dark:text-white/80',
  };
  // A span's aria-label is not read; the spoken form is a hidden text beside the drawn number.
  return (
    <span
      className={`inline-flex h-[18px] min-w-[18px] shrink-0 items-center justify-center rounded-full px-1.5 text-[11px] leading-none font-semibold tabular-nums ${tones[tone]} ${className}`}
    >
      <span aria-hidden={label ? true : undefined} data-testid="badge-count">
        {badgeText(count)}
      </span>
      {label && <span className="sr-only">{label}</span>}
    </span>
  );
}
