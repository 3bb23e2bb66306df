import * as Dialog from '@radix-ui/react-dialog';
import { useTranslation } from 'react-i18next';
import { Button } from '../foundation/ui/Button';

/** A yes-or-no question. */
export function ConfirmDialog({
  open,
  title,
  text,
  confirmLabel,
  danger,
  busy,
  onAnswer,
  testId,
}: {
  open: boolean;
  title: string;
  text: string;
  confirmLabel: string;
  danger?: boolean;
  busy?: boolean;
  onAnswer(yes: boolean): void;
  testId: string;
}) {
  const { t, i18n } = useTranslation();
  return (
    <Dialog.Root open={open} onOpenChange={(next) => !next && !busy && onAnswer(false)}>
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
            <Button variant="secondary" disabled={busy} onClick={() => onAnswer(false)}>
              {t('Calls.cancel')}
            </Button>
            <Button variant={danger ? 'danger' : 'primary'} loading={busy} onClick={() => onAnswer(true)} data-testid={`${testId}-confirm`}>
              {confirmLabel}
            </Button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
