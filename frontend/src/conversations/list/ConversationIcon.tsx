import { Hash, Lock, User } from 'lucide-react';
import { nameColor } from './fromModel';

/** A private conversation's avatar: the name's colour, a person icon and the presence dot. */
export function PersonAvatar({ name, online, onlineLabel }: { name: string; online: boolean; onlineLabel: string }) {
  return (
    <span className="relative inline-flex size-8 shrink-0 items-center justify-center rounded-full text-white" style={{ background: nameColor(name) }}>
      <User className="size-4" aria-hidden />
      <span
        role="img"
        aria-label={onlineLabel}
        className={`absolute -end-0.5 -bottom-0.5 size-3 rounded-full border-2 border-white dark:border-[#1f1f24] ${online ? 'bg-emerald-500' : 'bg-white ring-1 ring-inset ring-ink-3/60 dark:bg-[#1f1f24]'}`}
      />
    </span>
  );
}

/** A group or case conversation: a hash, locked when the group is not public. */
export function GroupGlyph({ isPublic, className = 'size-4' }: { isPublic: boolean; className?: string }) {
  if (isPublic) return <Hash className={className} aria-hidden />;
  return (
    <span className="relative inline-flex" aria-hidden>
      <Hash className={className} />
      <Lock className="absolute -end-1 -bottom-1 size-2.5 rounded-sm bg-inherit" strokeWidth={3} />
    </span>
  );
}

export function GroupAvatar({ isPublic }: { isPublic: boolean }) {
  return (
    <span className="inline-flex size-8 shrink-0 items-center justify-center rounded-lg bg-surface-2 text-ink-2 dark:bg-white/10 dark:text-white/80">
      <GroupGlyph isPublic={isPublic} />
    </span>
  );
}
