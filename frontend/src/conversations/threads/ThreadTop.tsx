import { MessagesSquare } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useDir } from '../list/useDir';
import { useModalStack } from '../../foundation/shell/modalStack';
import { canOpenModal } from '../../foundation/shell/ModalHost';
import { memberCardId } from '../records/ids';
import { idText, plainTextOf, type ChatMessage, type Conversation } from '../model';

/** The block above a thread's oldest message: its name, who started it, and the message it came from. */
export function ThreadTop({ thread }: { thread: Conversation }) {
  const { t } = useTranslation();
  // Names keep their own direction but line up with the interface's start edge.
  const align = { textAlign: useDir() === 'rtl' ? 'right' : 'left' } as const;
  const openModal = useModalStack((state) => state.open);
  const creator = thread.created_by as { id?: string; name?: string } | null | undefined;
  const creatorCard = creator?.id ? memberCardId(creator.id) : undefined;
  const parent = thread.parent_message as ChatMessage | null | undefined;
  return (
    <div className="mx-4 mt-4 mb-3 border-b border-line pb-4 dark:border-white/10" data-testid="thread-top">
      <span className="mb-2 inline-flex size-11 items-center justify-center rounded-full bg-primary-soft text-primary dark:bg-primary/20 dark:text-white">
        <MessagesSquare className="size-6" aria-hidden />
      </span>
      <h2 dir="auto" style={align} className="text-xl font-bold text-ink dark:text-white">
        {thread.name}
      </h2>
      {creator?.name && (
        <p className="mt-1 text-sm text-ink-3 dark:text-white/60">
          {t('Thread.Started by')}
          {creatorCard && canOpenModal(creatorCard) ? (
            <button type="button" className="font-semibold text-primary hover:underline" onClick={() => openModal(creatorCard)} data-testid="thread-creator">
              {creator.name}
            </button>
          ) : (
            <span className="font-semibold text-ink-2 dark:text-white/80" data-testid="thread-creator">
              {creator.name}
            </span>
          )}
        </p>
      )}
      {parent && idText(parent.id) !== '' && (
        <blockquote className="mt-3 rounded-lg border-s-4 border-primary/50 bg-surface-2 px-3 py-2 text-sm dark:bg-white/5" data-testid="thread-parent-message">
          <span className="block text-xs font-semibold text-ink-2 dark:text-white/70">{parent.sender?.name}</span>
          <span dir="auto" style={align} className="line-clamp-3 text-ink dark:text-white/85">
            {plainTextOf(parent.content)}
          </span>
        </blockquote>
      )}
    </div>
  );
}
