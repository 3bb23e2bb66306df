import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useModalStack } from '../../foundation/shell/modalStack';

/** The frame of a record dialog on the modal stack: Escape, the backdrop and × take its id off the stack. */
export function RecordDialog({ id, title, testId, children }: { id: string; title: string; testId: string; children: ReactNode }) {
  const { t } = useTranslation();
  const close = useModalStack((state) => state.close);
  return (
    <Dialog.Root open onOpenChange={(open) => !open && close(id)}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content
          data-testid={testId}
          aria-describedby={undefined}
          className="fixed start-1/2 top-1/2 z-50 flex max-h-[85vh] w-[min(92vw,440px)] -translate-y-1/2 flex-col overflow-hidden rounded-2xl bg-white shadow-2xl outline-none ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#26262c] dark:text-[#ececf3]"
        >
          <div className="flex h-12 shrink-0 items-center justify-between border-b border-line ps-5 pe-3 dark:border-white/10">
            <Dialog.Title className="text-sm font-bold text-ink-2 dark:text-white/70">{title}</Dialog.Title>
            <Dialog.Close aria-label={t('Records.close')} className="rounded-lg p-1.5 text-ink-3 outline-none hover:bg-surface-2 hover:text-ink focus-visible:ring-2 focus-visible:ring-primary dark:hover:bg-white/10 dark:hover:text-white">
              <X className="size-5" />
            </Dialog.Close>
          </div>
          <div className="min-h-0 flex-1 overflow-y-auto p-5">{children}</div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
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
