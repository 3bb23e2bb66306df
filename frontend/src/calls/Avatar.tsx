import { nameColor } from '../foundation/ui/nameColor';

const initials = (name: string) =>
  name
    .trim()
    .split(/\s+/)
    .slice(0, 2)
    .map((part) => [...part][0] ?? '')
    .join('');

/** A round badge with the person's initials. */
export function CallAvatar({ name, size = 32, ring = false }: { name: string; size?: number; ring?: boolean }) {
  return (
    <span
      aria-hidden
      className={`inline-flex shrink-0 select-none items-center justify-center rounded-full font-semibold text-white ${ring ? 'ring-2 ring-white dark:ring-[#232328]' : ''}`}
      style={{ width: size, height: size, fontSize: Math.max(10, Math.round(size * 0.38)), background: nameColor(name) }}
    >
      {initials(name) || '?'}
    </span>
  );
}
