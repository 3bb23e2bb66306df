import { ImageIcon } from 'lucide-react';
import type { ConversationChatType, Id, ReplyTo } from '../model/types';
import { jumpTo } from './navigation';
import { replyText } from './replyText';
import { SenderAvatar } from './SenderAvatar';
import type { RowT } from './useRowLocale';

interface Props {
  reply: ReplyTo;
  conversationId: Id;
  chatType: ConversationChatType;
  t: RowT;
}

export function ReplyQuote({ reply, conversationId, chatType, t }: Props) {
  const name = reply.sender?.name ?? '';
  const text = replyText(reply.content);
  const attachmentOnly = !text && (reply.attachments?.length ?? 0) > 0;
  return (
    <button
      type="button"
      onClick={() => jumpTo(chatType, conversationId, reply.id)}
      className="group/quote relative flex max-w-full min-w-0 items-center gap-1.5 pb-1 text-start text-[13px] text-ink-3 before:absolute before:-start-7 before:top-1/2 before:h-2.5 before:w-6 before:rounded-ss-md before:border-s-2 before:border-t-2 before:border-line dark:text-zinc-400 dark:before:border-white/15"
      data-testid="reply-quote"
    >
      <SenderAvatar name={name} size={16} />
      <bdi className="shrink-0 font-semibold text-ink-2 group-hover/quote:underline dark:text-zinc-300">{name}</bdi>
      {attachmentOnly ? (
        <span className="inline-flex min-w-0 items-center gap-1 italic">
          {t('Chat.Click to see attachment')}
          <ImageIcon size={14} aria-hidden />
        </span>
      ) : (
        <span dir="auto" className="truncate group-hover/quote:text-ink-2 dark:group-hover/quote:text-zinc-200">{text}</span>
      )}
    </button>
  );
}
