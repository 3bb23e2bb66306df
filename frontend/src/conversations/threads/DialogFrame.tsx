import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useModalStack } from '../../foundation/shell/modalStack';

/** A dialog of the modal stack in the page's direction; Escape, the backdrop and × take it off. */
export function DialogFrame({ id, title, testId, width = 'md', children, onEscape }: { id: string; title: string; testId: string; width?: 'md' | 'lg'; children: ReactNode; onEscape?: (event: KeyboardEvent) => void }) {
  const { t, i18n } = useTranslation();
  const close = useModalStack((state) => state.close);
  return (
    <Dialog.Root open onOpenChange={(open) => !open && close(id)}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content
          dir={i18n.dir()}
          data-testid={testId}
          aria-describedby={undefined}
          onEscapeKeyDown={onEscape}
          className={`fixed start-1/2 top-1/2 z-50 flex max-h-[88vh] ${width === 'lg' ? 'w-[min(94vw,620px)]' : 'w-[min(92vw,500px)]'} -translate-y-1/2 flex-col overflow-hidden rounded-2xl bg-white text-ink shadow-2xl outline-none ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#26262c] dark:text-[#ececf3]`}
        >
          <div className="flex h-14 shrink-0 items-center justify-between border-b border-line ps-5 pe-3 dark:border-white/10">
            <Dialog.Title className="text-base font-bold">{title}</Dialog.Title>
            <Dialog.Close aria-label={t('Task.close')} className="rounded-lg p-1.5 text-ink-3 outline-none hover:bg-surface-2 hover:text-ink focus-visible:ring-2 focus-visible:ring-primary dark:hover:bg-white/10 dark:hover:text-white">
              <X className="size-5" />
            </Dialog.Close>
          </div>
          <div className="min-h-0 flex-1 overflow-y-auto">{children}</div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

export const FIELD = 'w-full rounded-lg border border-line bg-white px-3 py-2 text-sm outline-none placeholder:text-ink-3 focus:border-primary focus:ring-4 focus:ring-primary/10 aria-[invalid=true]:border-destructive dark:border-white/15 dark:bg-white/5';
export const PRIMARY_BUTTON =
  'inline-flex items-center justify-center gap-2 rounded-lg bg-primary px-4 py-2 text-sm font-semibold text-white hover:bg-primary-hover disabled:opacity-60 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary';
export const SECONDARY_BUTTON =
  'inline-flex items-center justify-center rounded-lg border border-line px-4 py-2 text-sm font-semibold text-ink-2 hover:bg-surface-2 focus-visible:outline-2 focus-visible:outline-primary dark:border-white/15 dark:text-white/80 dark:hover:bg-white/10';
