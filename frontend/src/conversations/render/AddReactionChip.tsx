import * as Popover from '@radix-ui/react-popover';
import { SmilePlus } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { loadEmojiPicker } from '../composer/emoji/loadEmojiPicker';
import { pickerTexts } from '../composer/emoji/pickerTexts';
import type { RowLanguage } from './times';
import type { RowT } from './useRowLocale';

/** The emoji-mart picker, loaded on first use; `onPick` gets the character and the picker's id. */
export function PickerPanel({ language, onPick }: { language: RowLanguage; onPick: (emoji: string, id?: string) => void }) {
  const { t } = useTranslation();
  const host = useRef<HTMLDivElement>(null);
  const [state, setState] = useState<'loading' | 'ready' | 'failed'>('loading');
  const pick = useRef(onPick);
  pick.current = onPick;

  useEffect(() => {
    let cancelled = false;
    let element: HTMLElement | null = null;
    loadEmojiPicker().then(
      ({ Picker, data }) => {
        if (cancelled || !host.current) return;
        element = new Picker({
          data,
          i18n: pickerTexts(language),
          locale: language,
          theme: document.documentElement.classList.contains('dark') ? 'dark' : 'light',
          previewPosition: 'none',
          skinTonePosition: 'none',
          autoFocus: true,
          perLine: 8,
          emojiSize: 22,
          emojiButtonSize: 34,
          onEmojiSelect: (emoji: { native?: string; id?: string }) => emoji.native && pick.current(emoji.native, emoji.id),
        }) as unknown as HTMLElement;
        // Never taller than the room the popover has: the whole picker stays on screen.
        element.style.height = 'min(435px, var(--radix-popover-content-available-height, 435px))';
        host.current.appendChild(element);
        setState('ready');
      },
      (error: unknown) => {
        console.warn('Emoji picker could not load:', error);
        if (!cancelled) setState('failed');
      },
    );
    return () => {
      cancelled = true;
      element?.remove();
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the texts change with the language
  }, [language]);

  return (
    <div ref={host} className="min-w-[320px] bg-surface dark:bg-[#232329]" data-testid="reaction-picker">
      {state !== 'ready' ? (
        <div className="grid h-[min(360px,var(--radix-popover-content-available-height,360px))] w-[320px] place-items-center text-sm text-ink-3">{state === 'failed' ? t('Chat.pickerFailed') : t('Chat.loadingEmoji')}</div>
      ) : null}
    </div>
  );
}

/**
 * The last chip of the reactions row: the emoji picker, whose choice toggles that reaction.
 * The popover is built only once opened; most rows never open it and stay cheap to mount.
 */
export function AddReactionChip({ language, onPick, t }: { language: RowLanguage; onPick: (emoji: string) => void; t: RowT }) {
  const [open, setOpen] = useState(false);
  const chip = (
    <button
      type="button"
      aria-label={t('Chat.addReaction')}
      title={t('Chat.addReaction')}
      aria-expanded={open}
      data-state={open ? 'open' : 'closed'}
      onClick={() => setOpen((value) => !value)}
      onMouseEnter={() => void loadEmojiPicker().catch(() => undefined)}
      className="inline-flex h-7 items-center rounded-full border border-dashed border-line px-2 text-ink-3 opacity-70 transition hover:border-primary/50 hover:text-primary hover:opacity-100 data-[state=open]:opacity-100 dark:border-white/15 dark:text-zinc-400"
    >
      <SmilePlus size={16} />
    </button>
  );
  if (!open) return chip;
  return (
    <Popover.Root open onOpenChange={setOpen}>
      <Popover.Anchor asChild>{chip}</Popover.Anchor>
      <Popover.Portal>
        <Popover.Content side="top" align="start" sideOffset={8} collisionPadding={12} className="z-50 overflow-hidden rounded-2xl shadow-2xl shadow-black/20">
          <PickerPanel
            language={language}
            onPick={(emoji) => {
              setOpen(false);
              onPick(emoji);
            }}
          />
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
