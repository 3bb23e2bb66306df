import { useQueryClient } from '@tanstack/react-query';
import { memo, useCallback } from 'react';
import { AddReactionChip } from './AddReactionChip';
import { useRowEnvironment } from './environment';
import type { ChatMessage, Id } from '../model/types';
import { hasReacted, toggleReaction } from './reactions';
import type { RowLanguage } from './times';
import type { RowT } from './useRowLocale';

interface Props {
  message: ChatMessage;
  currentMemberId: Id;
  conversationId: Id;
  t: RowT;
  language: RowLanguage;
}

export const ReactionsRow = memo(function ReactionsRow({ message, currentMemberId, conversationId, t, language }: Props) {
  const client = useQueryClient();
  const { onToggleReaction } = useRowEnvironment();
  const toggle = useCallback(
    (react: string) => (onToggleReaction ? onToggleReaction(message, react) : void toggleReaction(client, { message, react, memberId: currentMemberId, conversationId })),
    [client, message, currentMemberId, conversationId, onToggleReaction],
  );
  const reacts = message.reacts ?? [];
  if (reacts.length === 0) return null;
  return (
    <div className="mt-1.5 flex flex-wrap items-center gap-1" data-testid="reactions">
      {reacts.map((reaction) => {
        const mine = hasReacted(reaction, currentMemberId);
        const names = (reaction.participants ?? []).map((participant) => participant.name).filter(Boolean).join('، ');
        return (
          <button
            key={reaction.react}
            type="button"
            aria-pressed={mine}
            onClick={() => toggle(reaction.react)}
            title={names ? t('Chat.reactedBy', { names, emoji: reaction.react }) : undefined}
            className={`inline-flex h-7 items-center gap-1 rounded-full border px-2 text-sm transition-colors ${
              mine
                ? 'border-primary/50 bg-primary-soft text-primary dark:border-indigo-400/50 dark:bg-indigo-500/20 dark:text-indigo-200'
                : 'border-line bg-surface text-ink-2 hover:border-ink-3/40 dark:border-white/10 dark:bg-white/5 dark:text-zinc-300'
            }`}
          >
            <span className="text-base leading-none">{reaction.react}</span>
            <span className="text-xs font-semibold tabular-nums">{reaction.count}</span>
          </button>
        );
      })}
      <AddReactionChip language={language} onPick={toggle} t={t} />
    </div>
  );
});
