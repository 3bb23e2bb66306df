import * as Popover from '@radix-ui/react-popover';
import { Smile } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { loadEmojiPicker } from './loadEmojiPicker';
import { pickerTexts } from './pickerTexts';

interface EmojiButtonProps {
  onPick: (emoji: string) => void;
  language: 'ar' | 'en';
  dark: boolean;
  disabled?: boolean;
}

const PICKER_HEIGHT = 435;

function PickerPanel({ onPick, language, dark }: Omit<EmojiButtonProps, 'disabled'>) {
  const { t } = useTranslation();
  const host = useRef<HTMLDivElement>(null);
  const [loading, setLoading] = useState(true);
  const pick = useRef(onPick);
  pick.current = onPick;

  useEffect(() => {
    let cancelled = false;
    let element: HTMLElement | null = null;
    void loadEmojiPicker().then(({ Picker, data }) => {
      if (cancelled || !host.current) return;
      element = new Picker({
        data,
        i18n: pickerTexts(language),
        locale: language,
        theme: dark ? 'dark' : 'light',
        previewPosition: 'none',
        skinTonePosition: 'none',
        autoFocus: true,
        perLine: 8,
        emojiSize: 22,
        emojiButtonSize: 34,
        onEmojiSelect: (emoji: { native?: string }) => {
          if (emoji.native) pick.current(emoji.native);
        },
      }) as unknown as HTMLElement;
      // Never taller than the room the popover has on its side: the whole picker stays on screen.
      element.style.height = `min(${PICKER_HEIGHT}px, var(--radix-popover-content-available-height, ${PICKER_HEIGHT}px))`;
      host.current.appendChild(element);
      setLoading(false);
    });
    return () => {
      cancelled = true;
      element?.remove();
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the texts change with the language
  }, [language, dark]);

  return (
    <div ref={host} className="min-w-[320px]" data-testid="emoji-picker">
      {loading && <div className="grid h-[min(360px,var(--radix-popover-content-available-height,360px))] w-[320px] place-items-center text-sm text-ink-3">{t('Chat.composer.loadingEmoji')}</div>}
    </div>
  );
}

/** Opens the emoji picker; a chosen emoji goes in at the caret and the picker closes. */
export function EmojiButton({ onPick, language, dark, disabled }: EmojiButtonProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  return (
    <Popover.Root open={open} onOpenChange={setOpen}>
      <Popover.Trigger asChild>
        <button
          type="button"
          disabled={disabled}
          aria-label={t('Chat.composer.emoji')}
          title={t('Chat.composer.emoji')}
          onMouseEnter={() => void loadEmojiPicker()}
          className="grid size-9 place-items-center rounded-full text-ink-3 transition-colors hover:bg-surface-2 hover:text-ink focus-visible:outline-2 focus-visible:outline-primary disabled:opacity-50 data-[state=open]:bg-primary-soft data-[state=open]:text-primary dark:hover:bg-white/10 dark:hover:text-white dark:data-[state=open]:bg-primary/20"
        >
          <Smile className="size-5" />
        </button>
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content side="top" align="end" sideOffset={10} collisionPadding={12} className="z-50 overflow-hidden rounded-2xl shadow-2xl shadow-black/20" onCloseAutoFocus={(event) => event.preventDefault()}>
          <PickerPanel
            language={language}
            dark={dark}
            onPick={(emoji) => {
              onPick(emoji);
              setOpen(false);
            }}
          />
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
