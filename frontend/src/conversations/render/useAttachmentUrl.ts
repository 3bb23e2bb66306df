import { useEffect, useState } from 'react';
import type { MessageAttachment } from '../model/types';
import { isLocalAttachment } from './files';

/** The address to show an attachment from: its stored path, or an object URL for a local file. */
export function useAttachmentUrl(attachment: MessageAttachment): string | undefined {
  const local = isLocalAttachment(attachment) && attachment instanceof Blob ? attachment : null;
  const [url, setUrl] = useState<string | undefined>(undefined);
  useEffect(() => {
    if (!local) return;
    const made = URL.createObjectURL(local);
    setUrl(made);
    return () => URL.revokeObjectURL(made);
  }, [local]);
  if (!isLocalAttachment(attachment)) return attachment.path;
  return url;
}
