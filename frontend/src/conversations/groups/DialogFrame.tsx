import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useModalStack } from '../../foundation/shell/modalStack';

const WIDTHS = { sm: 'w-[min(92vw,440px)]', md: 'w-[min(94vw,520px)]', lg: 'w-[min(96vw,980px)]' } as const;

/** A dialog of the modal stack: overlay, title, a close button; it closes its own id. */
export function DialogFrame({
  id,
  title,
  description,
  width = 'sm',
  testId,
  children,
  flush = false,
}: {
  id: string;
  title: ReactNode;
  description?: ReactNode;
  width?: keyof typeof WIDTHS;
  testId?: string;
  children: ReactNode;
  /** The body reaches the dialog's edges (its own layout pads it); the title keeps its padding. */
  flush?: boolean;
}) {
  const { t } = useTranslation();
  const close = useModalStack((state) => state.close);
  return (
    <Dialog.Root open onOpenChange={(open) => !open && close(id)}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content
          data-testid={testId}
          className={`fixed start-1/2 top-1/2 z-50 flex max-h-[90vh] ${WIDTHS[width]} -translate-y-1/2 flex-col overflow-hidden rounded-2xl bg-white shadow-xl ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#26262c] dark:text-[#ececf3]`}
        >
          <div className={`flex min-h-0 flex-1 flex-col ${flush ? '' : 'p-6'}`}>
            <div className={`flex items-start justify-between gap-4 ${flush ? 'px-6 pt-5 pb-3' : ''}`}>
              <Dialog.Title className="text-lg font-bold">{title}</Dialog.Title>
              <Dialog.Close aria-label={t('general.Cancel')} className="rounded-lg p-1 text-ink-3 hover:bg-surface-2 focus-visible:outline-2 focus-visible:outline-primary dark:hover:bg-white/10">
                <X className="size-4" />
              </Dialog.Close>
            </div>
            {description ? (
              <Dialog.Description className="mt-1 text-sm text-ink-2 dark:text-white/70">{description}</Dialog.Description>
            ) : (
              <Dialog.Description className="sr-only">{title}</Dialog.Description>
            )}
            {children}
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

/** A search field with a leading icon, mirrored in Arabic. */
export function SearchBox({ value, onChange, label, testId, autoFocus }: { value: string; onChange(value: string): void; label: string; testId?: string; autoFocus?: boolean }) {
  return (
    <input
      type="search"
      value={value}
      autoFocus={autoFocus}
      onChange={(event) => onChange(event.target.value)}
      placeholder={label}
      aria-label={label}
      data-testid={testId}
      className="h-10 w-full rounded-xl border border-line bg-white px-3 text-sm text-ink placeholder:text-ink-3 focus:border-primary focus:ring-4 focus:ring-primary/15 focus:outline-none dark:border-white/10 dark:bg-white/5 dark:text-white"
    />
  );
}

/** A row that toggles a check box when clicked anywhere on it. */
export function CheckRow({ checked, onToggle, children, testId }: { checked: boolean; onToggle(): void; children: ReactNode; testId?: string }) {
  return (
    <label className="flex cursor-pointer items-center gap-3 rounded-lg px-2 py-2 hover:bg-surface-2 dark:hover:bg-white/5" data-testid={testId} data-checked={checked}>
      <input type="checkbox" checked={checked} onChange={onToggle} className="size-4 shrink-0 accent-[var(--color-primary)]" />
      {children}
    </label>
  );
}
