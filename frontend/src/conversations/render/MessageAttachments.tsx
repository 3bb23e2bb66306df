import { memo } from 'react';
import type { MessageAttachment } from '../model/types';
import { FileCard } from './FileCard';
import { splitAttachments } from './files';
import { ImageGrid } from './ImageGrid';
import { TextFilePreview } from './TextFilePreview';

/** Images first, then files; text files preview inline. */
export const MessageAttachments = memo(function MessageAttachments({ attachments }: { attachments: readonly MessageAttachment[] | undefined }) {
  if (!attachments?.length) return null;
  const { images, texts, files } = splitAttachments(attachments);
  return (
    <div className="flex flex-col items-start gap-1">
      {images.length > 0 ? <ImageGrid images={images} /> : null}
      {texts.map((attachment, index) => (
        <TextFilePreview key={`t${index}`} attachment={attachment} />
      ))}
      {files.map((attachment, index) => (
        <FileCard key={`f${index}`} attachment={attachment} />
      ))}
    </div>
  );
});
