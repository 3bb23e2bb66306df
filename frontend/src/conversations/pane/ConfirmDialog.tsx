import * as Dialog from '@radix-ui/react-dialog';

interface Props {
  open: boolean;
  title: string;
  description: string;
  confirmLabel: string;
  cancelLabel: string;
  onConfirm: () => void;
  onCancel: () => void;
}

/** A small yes/no question over the chat view; Escape and the backdrop mean no. */
export function ConfirmDialog({ open, title, description, confirmLabel, cancelLabel, onConfirm, onCancel }: Props) {
  return (
    <Dialog.Root open={open} onOpenChange={(next) => !next && onCancel()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content className="fixed start-1/2 top-1/2 z-50 w-[min(92vw,400px)] -translate-y-1/2 rounded-2xl bg-white p-6 shadow-xl ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#26262c] dark:text-[#ececf3]">
          <Dialog.Title className="text-lg font-bold">{title}</Dialog.Title>
          <Dialog.Description className="mt-2 text-sm text-ink-2 dark:text-[#b5b5c3]">{description}</Dialog.Description>
          <div className="mt-6 flex justify-end gap-2">
            <Dialog.Close asChild>
              <button type="button" className="h-10 rounded-xl border border-line px-4 text-sm font-semibold hover:bg-surface-2 dark:border-white/10 dark:hover:bg-white/5">
                {cancelLabel}
              </button>
            </Dialog.Close>
            <button type="button" onClick={onConfirm} className="h-10 rounded-xl bg-destructive px-4 text-sm font-semibold text-white hover:bg-destructive/90" data-testid="confirm-stop">
              {confirmLabel}
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
