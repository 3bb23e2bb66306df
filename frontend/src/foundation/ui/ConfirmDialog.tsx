import * as Dialog from '@radix-ui/react-dialog';
import { useTranslation } from 'react-i18next';
import { Button } from './Button';

export interface ConfirmDialogProps {
  open: boolean;
  /** false when the member says no: the cancel button, Escape or a click outside */
  onOpenChange(open: boolean): void;
  title: string;
  text: string;
  confirmLabel: string;
  cancelLabel: string;
  danger?: boolean;
  /** the confirmed action runs: the dialog stays, and nothing closes it until it ends */
  busy?: boolean;
  onConfirm(): void;
  testId: string;
}

/**
 * A yes-or-no question in the page's direction. It sits above the call window and other
 * dialogs, since it is always asked about something already on screen.
 */
export function ConfirmDialog({ open, onOpenChange, title, text, confirmLabel, cancelLabel, danger, busy, onConfirm, testId }: ConfirmDialogProps) {
  const { i18n } = useTranslation();
  return (
    <Dialog.Root open={open} onOpenChange={(next) => !busy && onOpenChange(next)}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-[60] bg-black/45" />
        <Dialog.Content
          dir={i18n.language === 'ar' ? 'rtl' : 'ltr'}
          data-testid={testId}
          className="fixed start-1/2 top-1/2 z-[60] w-[440px] max-w-[92vw] -translate-y-1/2 rounded-2xl bg-white p-6 shadow-2xl outline-none ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#232328] dark:text-[#ececf3]"
        >
          <Dialog.Title className="text-lg font-bold">{title}</Dialog.Title>
          <Dialog.Description className="mt-2 text-sm leading-6 text-ink-2 dark:text-white/70">{text}</Dialog.Description>
          <div className="mt-6 flex justify-end gap-3">
            <Dialog.Close asChild>
              <Button variant="secondary" disabled={busy} data-testid={`${testId}-cancel`}>
                {cancelLabel}
              </Button>
            </Dialog.Close>
            <Button variant={danger ? 'danger' : 'primary'} loading={busy} onClick={onConfirm} data-testid={`${testId}-confirm`}>
              {confirmLabel}
            </Button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
