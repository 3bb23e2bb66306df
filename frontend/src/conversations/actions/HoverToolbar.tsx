import { Forward, MoreHorizontal, Pencil, Reply, SmilePlus } from 'lucide-react';
import { useState, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { loadEmojiPicker } from '../composer/emoji/loadEmojiPicker';
import { idText, type ChatMessage } from '../model/types';
import { toolbarPrimary } from './actionList';
import { useMessageActions } from './actionsContext';
import { useEditing } from './editStore';
import { MENU_WIDTH } from './menuPlacement';
import { useQuickReactions, useQuickRow } from './quickReactionStore';

const ROW_SELECTOR = '[data-testid="timeline-message"]';

/**
 * One label for the whole toolbar, above the button under the pointer or focus: a toolbar is
 * mounted for every message the pointer crosses, so its buttons carry no tooltip machinery each.
 */
function useToolbarTip() {
  const [tip, setTip] = useState<{ label: string; center: number } | null>(null);
  const bind = (label: string) => {
    const show = (event: { currentTarget: HTMLElement }) => {
      const button = event.currentTarget;
      setTip({ label, center: button.offsetLeft + button.offsetWidth / 2 });
    };
    return { onMouseEnter: show, onFocus: show, onMouseLeave: () => setTip(null), onBlur: () => setTip(null), 'aria-label': label };
  };
  const node = tip ? (
    <span
      role="tooltip"
      className="pointer-events-none absolute bottom-full mb-1.5 -translate-x-1/2 whitespace-nowrap rounded-md bg-ink px-2 py-1 text-xs font-medium text-white shadow-lg dark:bg-zinc-700"
      style={{ left: tip.center }}
    >
      {tip.label}
    </span>
  ) : null;
  return { bind, node };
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
  const editing = useEditing((state) => state.editingId !== null && state.editingId === idText(message.id));
  const tip = useToolbarTip();
  const rowOf = (event: MouseEvent) => (event.currentTarget as HTMLElement).closest<HTMLElement>(ROW_SELECTOR);

  if (editing) return null;

  const openMore = (event: MouseEvent<HTMLButtonElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    // Under the button, its end edges lined up with the button's.
    const x = i18n.dir() === 'rtl' ? box.left + MENU_WIDTH : box.right - MENU_WIDTH;
    actions.openMenu(message, x, box.bottom + 4, 'button', rowOf(event));
  };

  return (
    <div
      role="toolbar"
      aria-label={t('Chat.actions.toolbar')}
      className="relative flex items-center gap-0.5 rounded-xl border border-line bg-white p-0.5 shadow-md dark:border-white/10 dark:bg-[#26262c]"
      data-testid="message-toolbar"
      // A press here must not start a double-click reply on the message.
      onDoubleClick={(event) => event.stopPropagation()}
    >
      {tip.node}
      {quick.map((emoji) => (
        <button
          key={emoji}
          type="button"
          className={`${buttonClass} text-lg leading-none`}
          {...tip.bind(t('Chat.actions.react', { emoji }))}
          data-testid="quick-reaction"
          data-emoji={emoji}
          onClick={() => actions.toggleReaction(message, known.find((entry) => entry.emoji.native === emoji)?.emoji ?? { native: emoji })}
        >
          {emoji}
        </button>
      ))}
      <span className="mx-0.5 h-5 w-px bg-line dark:bg-white/10" aria-hidden />
      <button
        type="button"
        className={buttonClass}
        {...tip.bind(t('Chat.actions.addReaction'))}
        data-testid="toolbar-picker"
        onPointerEnter={() => void loadEmojiPicker().catch(() => undefined)}
        onClick={(event) => actions.openPicker(message, event.currentTarget.getBoundingClientRect())}
      >
        <SmilePlus className="size-[18px]" />
      </button>
      {primary === 'edit' ? (
        <button type="button" className={buttonClass} {...tip.bind(t('Chat.Edit'))} data-testid="toolbar-edit" onClick={() => actions.run('edit', message)}>
          <Pencil className="size-[17px]" />
        </button>
      ) : primary === 'reply' ? (
        <button type="button" className={buttonClass} {...tip.bind(t('Chat.Reply'))} data-testid="toolbar-reply" onClick={() => actions.run('reply', message)}>
          <Reply className="size-[18px] rtl:-scale-x-100" />
        </button>
      ) : null}
      {primary ? (
        <button type="button" className={buttonClass} {...tip.bind(t('Chat.Forward'))} data-testid="toolbar-forward" onClick={() => actions.run('forward', message)}>
          <Forward className="size-[18px] rtl:-scale-x-100" />
        </button>
      ) : null}
      <button type="button" className={buttonClass} {...tip.bind(t('Chat.actions.more'))} aria-haspopup="menu" data-testid="toolbar-more" onClick={openMore}>
        <MoreHorizontal className="size-[18px]" />
      </button>
    </div>
  );
}
