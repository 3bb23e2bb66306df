import { GitBranch, Info, UserMinus, UserPlus } from 'lucide-react';
import { useState, type MouseEvent, type ReactNode } from 'react';
import { Trans } from 'react-i18next';
import type { ChatMessage, ConversationChatType, Id } from '../model/types';
import { useRowEnvironment } from './environment';
import { MessageContent } from './MessageContent';
import { openMemberCard, openThreadOfSection } from './navigation';
import { ReactionsRow } from './ReactionsRow';
import { systemView } from './systemMessages';
import type { RowLanguage } from './times';
import type { RowT } from './useRowLocale';

interface Props {
  message: ChatMessage;
  time: string;
  /** Day, date and time for the tooltip of the time. */
  fullTime?: string;
  chatType: ConversationChatType;
  currentMemberId: Id;
  conversationId: Id;
  t: RowT;
  language: RowLanguage;
}

const linkClass = 'font-semibold text-ink hover:text-primary hover:underline dark:text-zinc-100';

function Link({ onClick, children }: { onClick: () => void; children?: ReactNode }) {
  return (
    // Names keep their own direction inside the translated sentence.
    <button type="button" dir="auto" className={linkClass} onClick={onClick}>
      {children}
    </button>
  );
}

/** A notice written by the server: centred, no avatar; it can carry reactions. */
export function SystemMessageRow({ message, time, fullTime, chatType, currentMemberId, conversationId, t, language }: Props) {
  const { onContextMenu, renderHoverActions } = useRowEnvironment();
  const [hovered, setHovered] = useState(false);
  const view = systemView(message);
  const timeNode = <time className="text-ink-3" dateTime={message.created_at} title={fullTime} />;

  let icon = <Info size={15} aria-hidden />;
  let text: ReactNode;
  switch (view.kind) {
    case 'threadCreated':
      icon = <GitBranch size={15} aria-hidden />;
      text = (
        <Trans
          i18nKey="Chat.ThreadCreated"
          values={{ userName: view.userName, thread: view.thread, time }}
          components={[<Link onClick={() => openMemberCard(view.actorId)} />, <Link onClick={() => openThreadOfSection(view.threadId, chatType)} />, timeNode]}
        />
      );
      break;
    case 'memberAdded':
    case 'memberRemoved': {
      const added = view.kind === 'memberAdded';
      icon = added ? <UserPlus size={15} aria-hidden /> : <UserMinus size={15} aria-hidden />;
      text = (
        <Trans
          i18nKey={added ? 'Chat.MemberAdded' : 'Chat.MemberRemoved'}
          values={{ userName: view.userName, [added ? 'adder' : 'remover']: view.byName, time }}
          components={[<Link onClick={() => openMemberCard(view.targetId)} />, <Link onClick={() => openMemberCard(view.actorId)} />, timeNode]}
        />
      );
      break;
    }
    case 'content':
      text = <MessageContent content={view.content} />;
      break;
    default:
      text = t('Chat.unsupportedSystemMessage');
  }

  return (
    <div
      className="relative flex flex-col items-center px-4 pt-[17px] pb-0.5"
      onContextMenu={onContextMenu ? (event: MouseEvent) => onContextMenu(message, event) : undefined}
      onMouseEnter={renderHoverActions ? () => setHovered(true) : undefined}
      onMouseLeave={renderHoverActions ? () => setHovered(false) : undefined}
      data-testid="system-message"
    >
      {renderHoverActions && hovered ? <div className="absolute end-4 top-1 z-10">{renderHoverActions(message)}</div> : null}
      <div className="flex max-w-[90%] items-start gap-2 rounded-2xl bg-surface-2 px-3.5 py-1.5 text-[13px] text-ink-2 dark:bg-white/[0.05] dark:text-zinc-300">
        <span className="mt-0.5 shrink-0 text-ink-3 dark:text-zinc-400">{icon}</span>
        <div className="min-w-0">{text}</div>
      </div>
      {message.reacts?.length ? <ReactionsRow message={message} currentMemberId={currentMemberId} conversationId={conversationId} t={t} language={language} /> : null}
    </div>
  );
}

