import { ChevronDown, ChevronUp, Download, Maximize2 } from 'lucide-react';
import { useState } from 'react';
import type { MessageAttachment } from '../model/types';
import { AllLinesDialog } from './AllLinesDialog';
import { FileBadge } from './FileBadge';
import { attachmentMime, attachmentName, attachmentSize, formatAttachmentSize } from './files';
import { NumberedLines } from './NumberedLines';
import { previewView } from './textPreview';
import { useAttachmentText } from './useAttachmentText';
import { useDownload } from './useDownload';
import type { RowT } from './useRowLocale';

const linkButton = 'inline-flex items-center gap-1 rounded-md px-1.5 py-0.5 text-xs font-medium text-primary hover:bg-primary-soft dark:text-indigo-300 dark:hover:bg-white/10';

/** A text file shown inline: numbered lines, expandable, with its name, size and download. */
export function TextFilePreview({ attachment, t }: { attachment: MessageAttachment; t: RowT }) {
  const state = useAttachmentText(attachment);
  const [expanded, setExpanded] = useState(false);
  const [dialog, setDialog] = useState(false);
  const download = useDownload(attachment, t);
  const name = attachmentName(attachment);
  const lines = state.status === 'ready' ? state.lines : [];
  const view = previewView(lines, expanded);

  let body;
  if (state.status === 'loading') body = <p className="min-h-20 text-xs text-ink-3">{t('Chat.loadingFile')}</p>;
  else if (state.status === 'error') body = <p className="text-xs text-destructive dark:text-rose-400">{t('Chat.Failed to load file content')}</p>;
  else if (lines.length === 0) body = <p className="text-xs text-ink-3 dark:text-zinc-400">{t('Chat.No content available')}</p>;
  else
    body = (
      <>
        <NumberedLines lines={view.lines} />
        {view.linesLeft > 0 ? <p className="ps-11 text-left font-mono text-xs text-ink-3 [unicode-bidi:plaintext]" dir="ltr">{t('Chat.lines left', { lines: view.linesLeft })}</p> : null}
      </>
    );

  return (
    <div className="mt-1 w-[min(550px,100%)] overflow-hidden rounded-xl border border-line bg-surface shadow-xs dark:border-white/10 dark:bg-white/[0.04]" data-testid="text-preview">
      <div className="px-2 pt-2 pb-1">{body}</div>
      {state.status === 'ready' && lines.length > 0 ? (
        <div className="flex gap-1 px-2 pb-1">
          {view.canToggle ? (
            <button type="button" className={linkButton} onClick={() => setExpanded((value) => !value)} aria-expanded={expanded}>
              {expanded ? <ChevronUp size={14} /> : <ChevronDown size={14} />}
              {expanded ? t('Chat.Collapse') : t('Chat.Expand')}
            </button>
          ) : null}
          <button type="button" className={linkButton} onClick={() => setDialog(true)}>
            <Maximize2 size={13} />
            {t('Chat.showAllLines')}
          </button>
        </div>
      ) : null}
      <div className="flex items-center gap-2.5 border-t border-line bg-surface-2/60 px-3 py-2 dark:border-white/10 dark:bg-white/[0.03]">
        <FileBadge name={name} mime={attachmentMime(attachment)} />
        <span className="min-w-0 flex-1">
          <span className="block truncate text-sm font-medium text-ink dark:text-zinc-100 [unicode-bidi:plaintext] ltr:text-left rtl:text-right">{name}</span>
          <span className="block text-xs text-ink-3 [unicode-bidi:plaintext] ltr:text-left rtl:text-right dark:text-zinc-400">{formatAttachmentSize(attachmentSize(attachment))}</span>
        </span>
        <button type="button" onClick={download} aria-label={t('Chat.download')} title={t('Chat.download')} className="rounded-md p-1.5 text-ink-3 hover:bg-surface hover:text-primary dark:hover:bg-white/10">
          <Download size={18} />
        </button>
      </div>
      {dialog ? <AllLinesDialog name={name} lines={lines} onClose={() => setDialog(false)} /> : null}
    </div>
  );
}
