import { useCallback, useState } from 'react';
import type { MessageAttachment } from '../model/types';
import { GRID_MAX_WIDTH, imageGridCells } from './imageGrid';
import { ImagePreviewDialog } from './ImagePreviewDialog';
import { ImageTile } from './ImageTile';
import type { RowT } from './useRowLocale';

/** Images in a six-column grid; every cell has a fixed height so the row never jumps. */
export function ImageGrid({ images, t }: { images: readonly MessageAttachment[]; t: RowT }) {
  const [open, setOpen] = useState<{ attachment: MessageAttachment; src: string | undefined } | null>(null);
  const onOpen = useCallback((attachment: MessageAttachment, src: string | undefined) => setOpen({ attachment, src }), []);
  const cells = imageGridCells(images.length);
  return (
    <>
      <div className="mt-1 grid w-full grid-cols-6 gap-1 overflow-hidden rounded-xl" style={{ maxWidth: GRID_MAX_WIDTH }} data-testid="image-grid">
        {images.map((attachment, index) => (
          <ImageTile key={index} attachment={attachment} cell={cells[index]} onOpen={onOpen} t={t} />
        ))}
      </div>
      {open ? <ImagePreviewDialog attachment={open.attachment} src={open.src} onClose={() => setOpen(null)} /> : null}
    </>
  );
}
