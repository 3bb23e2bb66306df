// The frame of the inbox's dialogs: title, close button, the page's direction.
import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

export function DialogShell({ title, onClose, children, testId, width = 480 }: { title: string; onClose(): void; children: ReactNode; testId: string; width?: number }) {
  const { t, i18n } = useTranslation();
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content
          dir={i18n.dir()}
          aria-describedby={undefined}
          data-testid={testId}
          style={{ width: `min(94vw, ${width}px)` }}
          className="fixed start-1/2 top-1/2 z-50 flex max-h-[90vh] -translate-y-1/2 flex-col rounded-2xl bg-white shadow-2xl ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#26262c] dark:text-[#ececf3]"
        >
          <div className="flex h-14 shrink-0 items-center justify-between border-b border-line ps-5 pe-3 dark:border-white/10">
            <Dialog.Title className="text-base font-bold">{title}</Dialog.Title>
            <Dialog.Close aria-label={t('Channels.close')} className="rounded-lg p-1.5 text-ink-3 hover:bg-surface-2 dark:hover:bg-white/10">
              <X className="size-5" aria-hidden />
            </Dialog.Close>
          </div>
          <div className="min-h-0 flex-1 overflow-y-auto p-5">{children}</div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

export const fieldClass =
  'h-10 w-full rounded-xl border border-line bg-white px-3 text-sm outline-none focus:border-primary aria-[invalid=true]:border-destructive dark:border-white/15 dark:bg-white/5';
export const labelClass = 'mb-1 block text-xs font-semibold text-ink-2 dark:text-white/70';
export const primaryButton = 'inline-flex h-10 items-center justify-center gap-2 rounded-xl bg-primary px-4 text-sm font-semibold text-white hover:bg-primary-hover disabled:cursor-not-allowed disabled:opacity-50';
export const linkButton = 'text-sm font-semibold text-primary hover:underline dark:text-[#9db4ff]';
