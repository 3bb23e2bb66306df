import type { ReactNode } from 'react';
import { DialogFrame } from '../../foundation/ui/DialogFrame';

/** A record card of the modal stack (member, case, task): a small caption over the record's rows. */
export function RecordDialog({ id, title, testId, children }: { id: string; title: string; testId: string; children: ReactNode }) {
  return (
    <DialogFrame id={id} title={title} testId={testId} width="sm" caption padded>
      {children}
    </DialogFrame>
  );
}

export function RecordRow({ icon, label, children }: { icon: ReactNode; label: string; children: ReactNode }) {
  return (
    <div className="flex items-start gap-3 py-2.5">
      <span className="mt-0.5 text-ink-3 dark:text-white/50" aria-hidden>
        {icon}
      </span>
      <div className="min-w-0 flex-1">
        <dt className="text-xs text-ink-3 dark:text-white/50">{label}</dt>
        <dd className="truncate text-sm font-medium text-ink dark:text-white">{children}</dd>
      </div>
    </div>
  );
}
