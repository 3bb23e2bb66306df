import { Download } from 'lucide-react';
import type { MessageAttachment } from '../model/types';
import { attachmentName } from './files';
import type { GridCell } from './imageGrid';
import { useAttachmentUrl } from './useAttachmentUrl';
import { useDownload } from './useDownload';
import type { RowT } from './useRowLocale';

interface Props {
  attachment: MessageAttachment;
  cell: GridCell;
  onOpen: (attachment: MessageAttachment, src: string | undefined) => void;
  t: RowT;
}

export function ImageTile({ attachment, cell, onOpen, t }: Props) {
  const src = useAttachmentUrl(attachment);
  const download = useDownload(attachment, t);
  const name = attachmentName(attachment);
  return (
    <div className="group/image relative overflow-hidden bg-surface-2 dark:bg-white/5" style={{ gridColumn: `span ${cell.span} / span ${cell.span}`, height: cell.height }}>
      <button type="button" className="block size-full cursor-zoom-in" onClick={() => onOpen(attachment, src)} aria-label={t('Chat.openImage', { name })}>
        {src ? <img src={src} alt={name} loading="lazy" decoding="async" draggable={false} className="size-full object-cover" /> : null}
      </button>
      <button
        type="button"
        onClick={download}
        aria-label={t('Chat.download')}
        title={t('Chat.download')}
        className="absolute end-2 top-2 rounded-md bg-black/55 p-1.5 text-white opacity-0 transition-opacity group-hover/image:opacity-100 focus-visible:opacity-100"
      >
        <Download size={16} />
      </button>
    </div>
  );
}
