import * as Dialog from '@radix-ui/react-dialog';
import { Download, X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import type { MessageAttachment } from '../model/types';
import { attachmentName } from './files';
import { useDownload } from './useDownload';
import type { RowT } from './useRowLocale';

interface Props {
  attachment: MessageAttachment;
  src: string | undefined;
  onClose: () => void;
}

/** The full-window view of one image; its close button, a click or Escape closes it. */
export function ImagePreviewDialog({ attachment, src, onClose }: Props) {
  const { t } = useTranslation();
  const download = useDownload(attachment, t as unknown as RowT);
  const name = attachmentName(attachment);
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/85 backdrop-blur-sm" />
        <Dialog.Content
          className="fixed inset-0 z-50 flex items-center justify-center p-10 outline-none"
          onClick={onClose}
          aria-describedby={undefined}
        >
          <Dialog.Title className="sr-only">{t('Chat.imagePreview')}</Dialog.Title>
          {src ? <img src={src} alt={name} className="max-h-full max-w-full rounded-lg object-contain shadow-2xl" /> : null}
          <div className="absolute end-4 top-4 flex gap-2" onClick={(event) => event.stopPropagation()}>
            <button type="button" onClick={download} aria-label={t('Chat.download')} title={t('Chat.download')} className="rounded-full bg-white/10 p-2 text-white hover:bg-white/20">
              <Download size={20} />
            </button>
            <Dialog.Close aria-label={t('Chat.close')} title={t('Chat.close')} className="rounded-full bg-white/10 p-2 text-white hover:bg-white/20">
              <X size={20} />
            </Dialog.Close>
          </div>
          <p className="absolute inset-x-0 bottom-4 truncate px-16 text-center text-sm text-white/80">{name}</p>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
