import { AlertCircle, RotateCw } from 'lucide-react';
import { NOT_DELIVERED } from '../delivery/outbox';
import { useMessageDelivery } from '../delivery/useMessageDelivery';
import type { ChatMessage, Conversation } from '../model/types';
import { isLocalAttachment } from './files';
import type { RowT } from './useRowLocale';

/**
 * The delivery of an optimistic message as its row shows it: progress while sending files,
 * "Uploading Failed!" or "Not sent" with Retry after a failure.
 */
export function UploadStatus({ message, conversation, t }: { message: ChatMessage; conversation: Conversation | null | undefined; t: RowT }) {
  const { uploadState, retry } = useMessageDelivery(message, conversation);
  const hasFiles = (message.attachments ?? []).some(isLocalAttachment);
  if (uploadState.error) {
    return (
      <div role="alert" data-testid="delivery-failed" className="mt-1 flex items-center gap-2 text-sm text-destructive dark:text-rose-400">
        <AlertCircle size={16} aria-hidden />
        <span className="font-medium">{uploadState.error === NOT_DELIVERED ? t('Chat.notDelivered') : t('Chat.Uploading failed')}</span>
        <button type="button" onClick={retry} data-testid="delivery-retry" className="inline-flex items-center gap-1 rounded-md border border-destructive/40 px-2 py-0.5 text-xs font-semibold hover:bg-destructive/10">
          <RotateCw size={12} aria-hidden />
          {t('Chat.Retry')}
        </button>
      </div>
    );
  }
  if (!hasFiles) return null;
  const percentage = Math.max(0, Math.min(100, Math.round(uploadState.progress.percentage)));
  return (
    <div className="mt-1 w-64 max-w-full" data-testid="upload-progress">
      <div className="flex justify-between text-xs text-ink-3 dark:text-zinc-400">
        <span>{t('Chat.uploading')}</span>
        <span dir="ltr">{percentage}%</span>
      </div>
      <div className="mt-1 h-1.5 overflow-hidden rounded-full bg-line dark:bg-white/10" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={percentage}>
        <div className="h-full rounded-full bg-primary transition-[width] duration-200" style={{ width: `${percentage}%` }} />
      </div>
    </div>
  );
}
