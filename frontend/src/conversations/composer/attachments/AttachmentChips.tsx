import { X } from 'lucide-react';
import { useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { BADGE_CLASSES, badgeTone, fileExtension, formatAttachmentSize } from '../../render/files';

interface AttachmentChipsProps {
  files: readonly File[];
  onRemove: (index: number) => void;
}

function Thumbnail({ file }: { file: File }) {
  const url = useMemo(() => URL.createObjectURL(file), [file]);
  useEffect(() => () => URL.revokeObjectURL(url), [url]);
  return <img src={url} alt="" className="size-10 shrink-0 rounded-lg object-cover" />;
}

/** The files waiting for the next message, each removable. */
export function AttachmentChips({ files, onRemove }: AttachmentChipsProps) {
  const { t } = useTranslation();
  if (files.length === 0) return null;
  return (
    <ul aria-label={t('Chat.composer.attachments')} className="flex max-h-32 flex-wrap gap-2 overflow-y-auto px-3 pt-3" data-testid="composer-attachments">
      {files.map((file, index) => (
        <li
          key={`${file.name}-${file.size}-${file.lastModified}-${index}`}
          className="group flex max-w-60 items-center gap-2.5 rounded-xl border border-line bg-surface-2 py-1.5 ps-1.5 pe-2 dark:border-white/10 dark:bg-white/5"
          data-testid="composer-attachment"
        >
          {file.type.startsWith('image/') ? (
            <Thumbnail file={file} />
          ) : (
            <span className={`grid size-10 shrink-0 place-items-center rounded-lg text-[10px] font-bold ${BADGE_CLASSES[badgeTone(file.type)]}`}>{fileExtension(file.name)}</span>
          )}
          <span className="min-w-0 flex-1">
            <span className="block truncate text-[13px] font-medium text-ink dark:text-[#ececf3]" title={file.name} dir="auto">
              {file.name}
            </span>
            <span className="block text-xs text-ink-3" dir="ltr">
              {formatAttachmentSize(file.size)}
            </span>
          </span>
          <button
            type="button"
            onClick={() => onRemove(index)}
            aria-label={t('Chat.composer.removeFile', { name: file.name })}
            title={t('Chat.composer.removeFile', { name: file.name })}
            className="grid size-6 shrink-0 place-items-center rounded-full text-ink-3 hover:bg-black/5 hover:text-destructive focus-visible:outline-2 focus-visible:outline-primary dark:hover:bg-white/10"
          >
            <X className="size-3.5" />
          </button>
        </li>
      ))}
    </ul>
  );
}
