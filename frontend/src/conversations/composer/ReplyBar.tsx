import { Reply, X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import type { ChatMessage } from '../model';
import { replyText } from '../render/replyText';

interface ReplyBarProps {
  target: ChatMessage;
  onClose: () => void;
}

export function ReplyBar({ target, onClose }: ReplyBarProps) {
  const { t } = useTranslation();
  const preview = replyText(target.content);
  return (
    <div className="flex items-center gap-3 border-b border-line px-3 py-2 dark:border-white/10" data-testid="reply-bar">
      <Reply className="size-4 shrink-0 text-primary rtl:-scale-x-100" aria-hidden />
      <div className="min-w-0 flex-1 border-s-2 border-primary ps-2.5">
        <div className="truncate text-xs text-ink-3">
          {t('Chat.Replying to')} <span className="font-semibold text-primary dark:text-indigo-300">{target.sender?.name ?? ''}</span>
        </div>
        {preview && (
          <div className="truncate text-[13px] text-ink-2 dark:text-[#c9c9d4]" dir="auto">
            {preview}
          </div>
        )}
      </div>
      <button
        type="button"
        onClick={onClose}
        aria-label={t('Chat.composer.cancelReply')}
        title={t('Chat.composer.cancelReply')}
        className="grid size-7 shrink-0 place-items-center rounded-full text-ink-3 hover:bg-surface-2 hover:text-ink focus-visible:outline-2 focus-visible:outline-primary dark:hover:bg-white/10 dark:hover:text-white"
      >
        <X className="size-4" />
      </button>
    </div>
  );
}
