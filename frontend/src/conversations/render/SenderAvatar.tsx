import { UserRound } from 'lucide-react';
import { nameColor } from '../../foundation/ui/nameColor';

export function SenderAvatar({ name, size = 40 }: { name: string; size?: number }) {
  return (
    <span
      aria-hidden
      className="inline-flex shrink-0 items-center justify-center rounded-full text-white"
      style={{ width: size, height: size, background: nameColor(name) }}
    >
      <UserRound size={Math.round(size * 0.55)} strokeWidth={2} />
    </span>
  );
}
