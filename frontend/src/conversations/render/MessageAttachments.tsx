import { memo } from 'react';
import type { MessageAttachment } from '../model/types';
import { FileCard } from './FileCard';
import { splitAttachments } from './files';
import { ImageGrid } from './ImageGrid';
import { TextFilePreview } from './TextFilePreview';
import type { RowT } from './useRowLocale';

/** Images first, then files; text files preview inline. */
export const MessageAttachments = memo(function MessageAttachments({ attachments, t }: { attachments: readonly MessageAttachment[] | undefined; t: RowT }) {
  if (!attachments?.length) return null;
  const { images, texts, files } = splitAttachments(attachments);
  return (
    <div className="flex flex-col items-start gap-1">
      {images.length > 0 ? <ImageGrid images={images} t={t} /> : null}
      {texts.map((attachment, index) => (
        <TextFilePreview key={`t${index}`} attachment={attachment} t={t} />
      ))}
      {files.map((attachment, index) => (
        <FileCard key={`f${index}`} attachment={attachment} t={t} />
      ))}
    </div>
  );
});
