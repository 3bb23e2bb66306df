import * as Tooltip from '@radix-ui/react-tooltip';
import { Forward, MoreHorizontal, Pencil, Reply, SmilePlus } from 'lucide-react';
import type { MouseEvent, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { loadEmojiPicker } from '../composer/emoji/loadEmojiPicker';
import type { ChatMessage } from '../model/types';
import { toolbarPrimary } from './actionList';
import { useMessageActions } from './actionsContext';
import { MENU_WIDTH } from './menuPlacement';
import { useQuickReactions, useQuickRow } from './quickReactionStore';

const ROW_SELECTOR = '[data-testid="timeline-message"]';

function Tip({ label, children }: { label: string; children: ReactNode }) {
  return (
    <Tooltip.Root>
      <Tooltip.Trigger asChild>{children}</Tooltip.Trigger>
      <Tooltip.Portal>
        <Tooltip.Content side="top" sideOffset={6} className="z-[70] rounded-md bg-ink px-2 py-1 text-xs font-medium text-white shadow-lg dark:bg-zinc-700">
          {label}
        </Tooltip.Content>
      </Tooltip.Portal>
    </Tooltip.Root>
  );
}

const buttonClass =
  'grid size-8 place-items-center rounded-lg text-ink-2 transition-colors hover:bg-primary-soft hover:text-primary focus-visible:outline-2 focus-visible:outline-primary dark:text-zinc-300 dark:hover:bg-white/10 dark:hover:text-white';

/** Drawn at the top end corner of the message under the pointer. */
export function HoverToolbar({ message, memberId }: { message: ChatMessage; memberId: string }) {
  const { t, i18n } = useTranslation();
  const actions = useMessageActions();
  const quick = useQuickRow();
  const known = useQuickReactions((state) => state.list);
  const primary = toolbarPrimary(message, memberId);
  const rowOf = (event: MouseEvent) => (event.currentTarget as HTMLElement).closest<HTMLElement>(ROW_SELECTOR);

  const openMore = (event: MouseEvent<HTMLButtonElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    // Under the button, its end edges lined up with the button's.
    const x = i18n.dir() === 'rtl' ? box.left + MENU_WIDTH : box.right - MENU_WIDTH;
    actions.openMenu(message, x, box.bottom + 4, 'button', rowOf(event));
  };

  return (
    <Tooltip.Provider delayDuration={300}>
      <div
        role="toolbar"
        aria-label={t('Chat.actions.toolbar')}
        className="flex items-center gap-0.5 rounded-xl border border-line bg-white p-0.5 shadow-md dark:border-white/10 dark:bg-[#26262c]"
        data-testid="message-toolbar"
        // A press here must not start a text selection or a double-click reply on the message.
        onDoubleClick={(event) => event.stopPropagation()}
      >
        {quick.map((emoji) => (
          <Tip key={emoji} label={t('Chat.actions.react', { emoji })}>
            <button
              type="button"
              className={`${buttonClass} text-lg leading-none`}
              aria-label={t('Chat.actions.react', { emoji })}
              data-testid="quick-reaction"
              data-emoji={emoji}
              onClick={() => actions.toggleReaction(message, known.find((entry) => entry.emoji.native === emoji)?.emoji ?? { native: emoji })}
            >
              {emoji}
            </button>
          </Tip>
        ))}
        <span className="mx-0.5 h-5 w-px bg-line dark:bg-white/10" aria-hidden />
        <Tip label={t('Chat.actions.addReaction')}>
          <button
            type="button"
            className={buttonClass}
            aria-label={t('Chat.actions.addReaction')}
            data-testid="toolbar-picker"
            onMouseEnter={() => void loadEmojiPicker().catch(() => undefined)}
            onClick={(event) => actions.openPicker(message, event.currentTarget.getBoundingClientRect())}
          >
            <SmilePlus className="size-[18px]" />
          </button>
        </Tip>
        {primary === 'edit' ? (
          <Tip label={t('Chat.Edit')}>
            <button type="button" className={buttonClass} aria-label={t('Chat.Edit')} data-testid="toolbar-edit" onClick={() => actions.run('edit', message)}>
              <Pencil className="size-[17px]" />
            </button>
          </Tip>
        ) : primary === 'reply' ? (
          <Tip label={t('Chat.Reply')}>
            <button type="button" className={buttonClass} aria-label={t('Chat.Reply')} data-testid="toolbar-reply" onClick={() => actions.run('reply', message)}>
              <Reply className="size-[18px] rtl:-scale-x-100" />
            </button>
          </Tip>
        ) : null}
        {primary ? (
          <Tip label={t('Chat.Forward')}>
            <button type="button" className={buttonClass} aria-label={t('Chat.Forward')} data-testid="toolbar-forward" onClick={() => actions.run('forward', message)}>
              <Forward className="size-[18px] rtl:-scale-x-100" />
            </button>
          </Tip>
        ) : null}
        <Tip label={t('Chat.actions.more')}>
          <button type="button" className={buttonClass} aria-label={t('Chat.actions.more')} aria-haspopup="menu" data-testid="toolbar-more" onClick={openMore}>
            <MoreHorizontal className="size-[18px]" />
          </button>
        </Tip>
      </div>
    </Tooltip.Provider>
  );
}
