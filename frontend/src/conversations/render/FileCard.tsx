import { Download } from 'lucide-react';
import type { MessageAttachment } from '../model/types';
import { FileBadge } from './FileBadge';
import { attachmentMime, attachmentName, attachmentSize, formatAttachmentSize } from './files';
import { useDownload } from './useDownload';
import type { RowT } from './useRowLocale';

export function FileCard({ attachment, t }: { attachment: MessageAttachment; t: RowT }) {
  const download = useDownload(attachment, t);
  const name = attachmentName(attachment);
  return (
    <button
      type="button"
      onClick={download}
      title={name}
      className="group/file mt-1 flex w-80 max-w-full items-center gap-3 rounded-xl border border-line bg-surface px-3 py-2.5 text-start shadow-xs transition-colors hover:border-primary/40 hover:bg-primary-soft/40 dark:border-white/10 dark:bg-white/[0.04] dark:hover:bg-white/[0.07]"
      data-testid="file-card"
    >
      <FileBadge name={name} mime={attachmentMime(attachment)} />
      <span className="min-w-0 flex-1">
        <span className="block truncate text-sm font-medium text-ink group-hover/file:underline dark:text-zinc-100 [unicode-bidi:plaintext] ltr:text-left rtl:text-right">{name}</span>
        <span className="block text-xs text-ink-3 [unicode-bidi:plaintext] ltr:text-left rtl:text-right dark:text-zinc-400">{formatAttachmentSize(attachmentSize(attachment))}</span>
      </span>
      <Download size={18} className="shrink-0 text-ink-3 group-hover/file:text-primary dark:text-zinc-400" aria-label={t('Chat.download')} />
    </button>
  );
}
