import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { Copy, Forward, Link2, Pencil, Reply, SmilePlus, Trash2 } from 'lucide-react';
import { useRef, useSyncExternalStore, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { ChatMessage } from '../model/types';
import { actionEntries, actionsVersion, registeredActions, subscribeActions, type BuiltInAction } from './actionList';
import { useMessageActions } from './actionsContext';
import { MENU_HEIGHT, MENU_WIDTH } from './menuPlacement';
import { useQuickReactions, useQuickRow } from './quickReactionStore';

export interface OpenMenu {
  message: ChatMessage;
  left: number;
  top: number;
  /** Focus goes back here when the menu closes without moving it elsewhere. */
  returnTo: HTMLElement | null;
}

const item =
  'flex cursor-pointer items-center gap-2.5 rounded-lg px-2.5 py-[5px] text-[13.5px] leading-5 outline-none select-none data-[disabled]:cursor-not-allowed data-[disabled]:opacity-50 data-[highlighted]:bg-primary-soft data-[highlighted]:text-primary dark:data-[highlighted]:bg-white/10 dark:data-[highlighted]:text-white';
const danger = 'text-destructive data-[highlighted]:bg-rose-50 data-[highlighted]:text-destructive dark:data-[highlighted]:bg-rose-500/15';

const ICONS: Record<BuiltInAction, ReactNode> = {
  edit: <Pencil className="size-4" aria-hidden />,
  reply: <Reply className="size-4 rtl:-scale-x-100" aria-hidden />,
  forward: <Forward className="size-4 rtl:-scale-x-100" aria-hidden />,
  copy: <Copy className="size-4" aria-hidden />,
  copyLink: <Link2 className="size-4" aria-hidden />,
  delete: <Trash2 className="size-4" aria-hidden />,
};

const LABELS: Record<BuiltInAction, string> = {
  edit: 'Chat.Edit',
  reply: 'Chat.Reply',
  forward: 'Chat.Forward',
  copy: 'Chat.Copy',
  copyLink: 'Chat.Copy message link',
  delete: 'Chat.Delete',
};

/** Actions that take focus somewhere of their own (the editor, a dialog, the composer). */
const MOVES_FOCUS: ReadonlySet<string> = new Set(['edit', 'reply', 'forward', 'delete', 'picker']);

/**
 * The menu of one message, from the "…" button or a right click: quick reactions with the picker
 * on top, then the action list. One per timeline; it sits where it was asked for.
 */
export function ActionMenu({ menu, onClose }: { menu: OpenMenu | null; onClose: () => void }) {
  const { t, i18n } = useTranslation();
  const actions = useMessageActions();
  const quick = useQuickRow();
  const known = useQuickReactions((state) => state.list);
  useSyncExternalStore(subscribeActions, actionsVersion);
  const chosen = useRef<string | null>(null);
  if (!menu) return null;
  const { message } = menu;
  const context = actions.contextOf(message);
  const entries = actionEntries(context, registeredActions());
  const choose = (what: string, effect: () => void) => () => {
    chosen.current = what;
    effect();
  };

  return (
    <DropdownMenu.Root
      open
      dir={i18n.dir()}
      onOpenChange={(open) => {
        if (!open) onClose();
      }}
    >
      <DropdownMenu.Trigger asChild>
        <span aria-hidden className="pointer-events-none fixed h-0" style={{ left: menu.left, top: menu.top, width: MENU_WIDTH }} />
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          side="bottom"
          align="start"
          sideOffset={0}
          avoidCollisions={false}
          aria-label={t('Chat.actions.menu')}
          style={{ width: MENU_WIDTH, maxHeight: MENU_HEIGHT }}
          className="z-[60] overflow-y-auto rounded-xl border border-line bg-white p-1 text-ink shadow-xl dark:border-white/10 dark:bg-[#26262c] dark:text-white/90"
          data-testid="message-menu"
          onCloseAutoFocus={(event) => {
            event.preventDefault();
            const what = chosen.current;
            chosen.current = null;
            if (!what || !MOVES_FOCUS.has(what)) menu.returnTo?.focus({ preventScroll: true });
          }}
        >
          <div className="flex items-center justify-between gap-0.5 px-0.5 pb-1" role="group" aria-label={t('Chat.actions.addReaction')}>
            {quick.map((emoji) => (
              <DropdownMenu.Item
                key={emoji}
                className="grid size-8 cursor-pointer place-items-center rounded-lg text-lg leading-none outline-none data-[highlighted]:bg-primary-soft dark:data-[highlighted]:bg-white/10"
                aria-label={t('Chat.actions.react', { emoji })}
                data-testid="menu-quick-reaction"
                data-emoji={emoji}
                onSelect={choose('react', () => actions.toggleReaction(message, known.find((entry) => entry.emoji.native === emoji)?.emoji ?? { native: emoji }))}
              >
                {emoji}
              </DropdownMenu.Item>
            ))}
            <DropdownMenu.Item
              className="grid size-8 cursor-pointer place-items-center rounded-lg text-ink-2 outline-none data-[highlighted]:bg-primary-soft data-[highlighted]:text-primary dark:text-zinc-300 dark:data-[highlighted]:bg-white/10"
              aria-label={t('Chat.actions.addReaction')}
              data-testid="menu-picker"
              onSelect={choose('picker', () => actions.openPicker(message, { left: menu.left, top: menu.top, width: MENU_WIDTH, height: 0 }))}
            >
              <SmilePlus className="size-[18px]" />
            </DropdownMenu.Item>
          </div>
          <DropdownMenu.Separator className="my-1 h-px bg-line dark:bg-white/10" />
          {entries.map((entry, index) => {
            if (entry.kind === 'divider') return <DropdownMenu.Separator key={`divider-${index}`} className="my-1 h-px bg-line dark:bg-white/10" />;
            if (entry.kind === 'extra') {
              const extra = entry.action;
              return (
                <DropdownMenu.Item
                  key={`extra-${extra.id}`}
                  className={item}
                  disabled={extra.disabled?.(context) ?? false}
                  data-testid={`message-action-${extra.id}`}
                  onSelect={choose(extra.id, () => actions.runExtra(extra, message))}
                >
                  {extra.icon}
                  <span className="truncate">{extra.label(context, t)}</span>
                </DropdownMenu.Item>
              );
            }
            const action = entry.action;
            return (
              <DropdownMenu.Item
                key={action}
                className={`${item} ${action === 'delete' ? danger : ''}`}
                data-testid={`message-action-${action}`}
                onSelect={choose(action, () => actions.run(action, message))}
              >
                {ICONS[action]}
                <span className="truncate">{t(LABELS[action])}</span>
              </DropdownMenu.Item>
            );
          })}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
