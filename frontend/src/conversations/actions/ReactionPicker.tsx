import * as Popover from '@radix-ui/react-popover';
import { useTranslation } from 'react-i18next';
import { normaliseLanguage } from '../../foundation/i18n/language';
import { PickerPanel } from '../render/AddReactionChip';
import type { ChatMessage } from '../model/types';
import type { QuickEmoji } from './quickReactions';

export interface OpenPicker {
  message: ChatMessage;
  anchor: { left: number; top: number; width: number; height: number };
}

/** The emoji picker of the toolbar and the menu: its choice toggles that reaction. */
export function ReactionPicker({ picker, onPick, onClose }: { picker: OpenPicker | null; onPick: (message: ChatMessage, emoji: QuickEmoji) => void; onClose: () => void }) {
  const { i18n } = useTranslation();
  if (!picker) return null;
  const { anchor } = picker;
  return (
    <Popover.Root open onOpenChange={(open) => !open && onClose()}>
      <Popover.Anchor asChild>
        <span aria-hidden className="pointer-events-none fixed" style={{ left: anchor.left, top: anchor.top, width: anchor.width, height: anchor.height }} />
      </Popover.Anchor>
      <Popover.Portal>
        <Popover.Content side="bottom" align="end" sideOffset={6} collisionPadding={8} className="z-[60] overflow-hidden rounded-2xl shadow-2xl shadow-black/20" data-testid="message-reaction-picker">
          <PickerPanel
            language={normaliseLanguage(i18n.language)}
            onPick={(native, id) => {
              onClose();
              onPick(picker.message, { native, id });
            }}
          />
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
