import * as Dialog from '@radix-ui/react-dialog';
import { useTranslation } from 'react-i18next';

/** "Delete Message": the question before a message goes. Escape and the backdrop mean no. */
export function DeleteDialog({ open, onConfirm, onCancel }: { open: boolean; onConfirm: () => void; onCancel: () => void }) {
  const { t, i18n } = useTranslation();
  return (
    <Dialog.Root open={open} onOpenChange={(next) => !next && onCancel()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content
          dir={i18n.dir()}
          className="fixed start-1/2 top-1/2 z-50 w-[min(92vw,400px)] -translate-y-1/2 rounded-2xl bg-white p-6 shadow-xl ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#26262c] dark:text-[#ececf3]"
          data-testid="delete-message-dialog"
        >
          <Dialog.Title className="text-lg font-bold">{t('Chat.Delete Message')}</Dialog.Title>
          <Dialog.Description className="mt-2 text-sm text-ink-2 dark:text-[#b5b5c3]">{t('Chat.Are you sure you want to delete this message?')}</Dialog.Description>
          <div className="mt-6 flex justify-end gap-2">
            <Dialog.Close asChild>
              <button type="button" className="h-10 rounded-xl border border-line px-4 text-sm font-semibold hover:bg-surface-2 dark:border-white/10 dark:hover:bg-white/5">
                {t('Chat.Cancel')}
              </button>
            </Dialog.Close>
            <button type="button" onClick={onConfirm} className="h-10 rounded-xl bg-destructive px-4 text-sm font-semibold text-white hover:bg-destructive/90" data-testid="confirm-delete-message">
              {t('Chat.Delete')}
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
