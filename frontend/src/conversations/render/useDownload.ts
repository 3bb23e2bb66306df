import { useCallback } from 'react';
import { toast } from '../../foundation/shell/toast';
import type { MessageAttachment } from '../model/types';
import { downloadAttachment } from './fileAccess';
import type { RowT } from './useRowLocale';

/** A click handler that saves the attachment under its name and says so when it cannot. */
export function useDownload(attachment: MessageAttachment, t: RowT) {
  return useCallback(
    (event?: { stopPropagation(): void }) => {
      event?.stopPropagation();
      downloadAttachment(attachment).catch((error: unknown) => {
        console.error('Download failed:', error);
        toast.error(t('Chat.downloadFailed'));
      });
    },
    [attachment, t],
  );
}
