import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../foundation/shell/toast';
import { useJumpTarget, useJumpTargetOf } from '../model/jumpTarget';
import { idText, type ChatMessage, type ConversationChatType } from '../model/types';
import { jumpStep } from './timelineRules';

const SCROLL_DELAY_MS = 50;
const HIGHLIGHT_MS = 3000;

interface Input {
  conversationId: string;
  chatType: ConversationChatType;
  messages: ChatMessage[];
  hasNextPage: boolean;
  isFetching: boolean;
  /** The last older page failed. */
  pageFailed: boolean;
  loadOlder: () => void;
  scrollTo: (index: number) => void;
}

/** Follows the jump slot of this section: loads older pages until the target is there, then shows it. */
export function useJumpToMessage({ conversationId, chatType, messages, hasNextPage, isFetching, pageFailed, loadOlder, scrollTo }: Input) {
  const { t } = useTranslation();
  const target = useJumpTargetOf(chatType);
  const clear = useJumpTarget((state) => state.clearJumpTarget);
  const [highlighted, setHighlighted] = useState<string | undefined>(undefined);
  const timers = useRef<number[]>([]);

  // Whether this jump has asked for a page yet: only then does a failed page end it.
  const requested = useRef<unknown>(null);

  useEffect(() => () => timers.current.forEach((timer) => window.clearTimeout(timer)), []);

  useEffect(() => {
    const step = jumpStep(target, conversationId, messages, { hasNextPage, isFetching, failed: pageFailed && requested.current === target });
    if (step === 'none' || step === 'wait') return;
    if (step === 'discard') return clear(chatType);
    if (step === 'load-older') {
      requested.current = target;
      return loadOlder();
    }
    if (step === 'not-found') {
      toast.error(t("Chat.We can't find the message!"));
      return clear(chatType);
    }
    const wanted = idText(target?.messageId);
    const index = messages.findIndex((message) => idText(message.id) === wanted);
    clear(chatType);
    timers.current.push(
      window.setTimeout(() => {
        scrollTo(index);
        setHighlighted(wanted);
        timers.current.push(window.setTimeout(() => setHighlighted((current) => (current === wanted ? undefined : current)), HIGHLIGHT_MS));
      }, SCROLL_DELAY_MS),
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps -- runs on the slot and on each page
  }, [target, messages, hasNextPage, isFetching, pageFailed, conversationId]);

  return { highlighted, jumping: !!target && idText(target.chatId) === conversationId, cancelJump: () => clear(chatType) };
}
