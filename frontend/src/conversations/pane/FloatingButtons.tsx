import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { ArrowDown, ChevronsDown } from 'lucide-react';
import { Spinner } from '../../foundation/ui/Spinner';
import { ConfirmDialog } from '../../foundation/ui/ConfirmDialog';

interface Props {
  unread: number;
  atBottom: boolean;
  jumping: boolean;
  onUnread: () => void;
  onBottom: () => void;
  onCancelJump: () => void;
}

const ROUND =
  'pointer-events-auto flex size-11 items-center justify-center rounded-full border border-line bg-white text-ink-2 shadow-lg transition hover:bg-surface-2 hover:text-ink focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary dark:border-white/10 dark:bg-[#2a2a31] dark:text-[#d6d6e0] dark:hover:bg-[#34343c]';

/** The round buttons in the bottom end corner of the timeline. */
export function FloatingButtons({ unread, atBottom, jumping, onUnread, onBottom, onCancelJump }: Props) {
  const { t } = useTranslation();
  const [asking, setAsking] = useState(false);
  return (
    <div className="pointer-events-none absolute end-5 bottom-4 flex flex-col items-center gap-2">
      {unread > 0 && !atBottom && (
        <button type="button" className={`${ROUND} relative`} onClick={onUnread} data-testid="unread-button" aria-label={t('Chat.pane.unreadBelow', { count: unread })}>
          <ChevronsDown className="size-5" />
          <span className="absolute -top-1.5 min-w-5 rounded-full bg-primary px-1.5 text-center text-[11px] leading-5 font-bold text-white">{unread > 99 ? '99+' : unread}</span>
        </button>
      )}
      {jumping ? (
        <button type="button" className={ROUND} onClick={() => setAsking(true)} data-testid="jump-button" aria-label={t('Chat.pane.jumping')}>
          <Spinner className="size-5 text-primary" />
        </button>
      ) : (
        !atBottom && (
          <button type="button" className={ROUND} onClick={onBottom} data-testid="bottom-button" aria-label={t('Chat.pane.toBottom')}>
            <ArrowDown className="size-5" />
          </button>
        )
      )}
      <ConfirmDialog
        open={asking}
        onOpenChange={setAsking}
        title={t('Chat.Stop loading messages')}
        text={t('Chat.Are you sure you want to cancel jump to the message?')}
        confirmLabel={t('Chat.Stop')}
        cancelLabel={t('Chat.Cancel')}
        danger
        onConfirm={() => {
          setAsking(false);
          onCancelJump();
        }}
        testId="jump-stop"
      />
    </div>
  );
}
