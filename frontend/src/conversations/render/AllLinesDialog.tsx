import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { NumberedLines } from './NumberedLines';

export function AllLinesDialog({ name, lines, onClose }: { name: string; lines: readonly string[]; onClose: () => void }) {
  const { t } = useTranslation();
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/50 backdrop-blur-[1px]" />
        <Dialog.Content
          aria-describedby={undefined}
          className="fixed start-1/2 top-1/2 z-50 flex max-h-[85vh] w-[min(860px,92vw)] -translate-y-1/2 flex-col rounded-2xl bg-surface shadow-2xl ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#232329]"
        >
          <div className="flex items-center gap-3 border-b border-line px-5 py-3 dark:border-white/10">
            <Dialog.Title className="min-w-0 flex-1 truncate text-sm font-semibold text-ink dark:text-zinc-100 [unicode-bidi:plaintext] ltr:text-left rtl:text-right">{name}</Dialog.Title>
            <Dialog.Close aria-label={t('Chat.close')} className="rounded-md p-1 text-ink-3 hover:bg-surface-2 dark:hover:bg-white/10">
              <X size={18} />
            </Dialog.Close>
          </div>
          <div className="overflow-auto px-3 py-3">
            <NumberedLines lines={lines} clip={false} />
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
