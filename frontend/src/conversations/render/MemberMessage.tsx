import { useState, type MouseEvent } from 'react';
import { memberColor } from '../model/lookups';
import { isEdited, mentionsMember } from '../model/timeline';
import { idText, type ChatMessage, type Conversation, type ConversationChatType } from '../model/types';
import { useRowEnvironment } from './environment';
import { ForwardedBlock } from './ForwardedBlock';
import { MessageAttachments } from './MessageAttachments';
import { MessageContent } from './MessageContent';
import { openPrivateChat } from './navigation';
import { ReactionsRow } from './ReactionsRow';
import { ReplyQuote } from './ReplyQuote';
import { SenderAvatar } from './SenderAvatar';
import { isFromErrorMonitoring } from './systemMessages';
import { UploadStatus } from './UploadStatus';
import type { RowLanguage } from './times';
import type { RowT } from './useRowLocale';

export interface MemberMessageProps {
  message: ChatMessage;
  conversation: Conversation | null | undefined;
  currentMemberId: string;
  chatType: ConversationChatType;
  blockStart: boolean;
  /** The clock time: in the block header (block starts) and on hover (continuations). */
  blockTime: string;
  /** Day, date and time for the tooltip of the row's time. */
  fullTime: string;
  highlighted: boolean;
  t: RowT;
  language: RowLanguage;
  showHijri: boolean;
}

function hasSelection(): boolean {
  const selection = typeof window === 'undefined' ? null : window.getSelection();
  return !!selection && !selection.isCollapsed && selection.toString().trim() !== '';
}

export function MemberMessage({ message, conversation, currentMemberId, chatType, blockStart, blockTime, fullTime, highlighted, t, language, showHijri }: MemberMessageProps) {
  const environment = useRowEnvironment();
  const [hovered, setHovered] = useState(false);
  const conversationId = idText(conversation?.id) || idText(message.thread_id) || idText(message.chat_id);
  const senderId = idText(message.sender_id ?? message.sender?.id);
  const member = environment.members.get(senderId);
  const monitoring = isFromErrorMonitoring(message);
  const senderName = monitoring ? t('Chat.errorMonitoring') : message.sender?.name || member?.name || t('Chat.unknownSender');
  const color = monitoring ? undefined : memberColor(member);
  const pending = idText(message.id) === '';
  const mentioned = mentionsMember(message, currentMemberId);
  const reply = message.reply_to && idText(message.reply_to.id) !== '' ? message.reply_to : null;
  const canOpenChat = !monitoring && idText(member?.chat_id) !== '' && senderId !== idText(currentMemberId);
  const hoverActions = environment.renderHoverActions;
  const readMark = environment.renderReadMark?.(message) ?? null;
  const content = <MessageContent content={message.content} editedLabel={isEdited(message) ? t('Chat.edited') : ''} />;

  const onDoubleClick = environment.onReply
    ? () => {
        if (!hasSelection()) environment.onReply?.(message);
      }
    : undefined;
  const onContextMenu = environment.onContextMenu ? (event: MouseEvent) => environment.onContextMenu?.(message, event) : undefined;

  const tone = highlighted
    ? 'bg-amber-100/70 dark:bg-amber-400/15'
    : mentioned
      ? 'bg-amber-50 dark:bg-amber-400/[0.07] before:absolute before:inset-y-0 before:start-0 before:w-0.5 before:bg-amber-400'
      : 'hover:bg-ink/[0.025] dark:hover:bg-white/[0.03]';

  return (
    <div
      className={`group relative px-4 transition-colors duration-500 ${blockStart ? 'pt-[17px]' : 'pt-0.5'} pb-0.5 ${tone} ${pending ? 'opacity-50' : ''}`}
      onDoubleClick={onDoubleClick}
      onContextMenu={onContextMenu}
      onMouseEnter={hoverActions ? () => setHovered(true) : undefined}
      onMouseLeave={hoverActions ? () => setHovered(false) : undefined}
      data-testid="member-message"
      data-mentioned={mentioned || undefined}
      data-pending={pending || undefined}
    >
      {reply ? (
        <div className="ps-[52px]">
          <ReplyQuote reply={reply} conversationId={conversationId} chatType={chatType} t={t} />
        </div>
      ) : null}
      <div className="flex gap-3">
        <div className="w-10 shrink-0">
          {blockStart ? (
            <SenderAvatar name={senderName} />
          ) : (
            <>
              <span className="invisible block pt-1 text-center text-[10px] leading-4 text-ink-3 group-hover:visible" title={fullTime} data-testid="message-time">
                {blockTime}
              </span>
              {readMark ? <span className="flex justify-center">{readMark}</span> : null}
            </>
          )}
        </div>
        <div className="min-w-0 flex-1">
          {blockStart ? (
            <div className="flex items-baseline gap-2 leading-5">
              {canOpenChat ? (
                <button type="button" className="truncate text-[14.5px] font-semibold hover:underline" style={{ color }} data-role-color={color} onClick={() => openPrivateChat(member?.chat_id)}>
                  {senderName}
                </button>
              ) : (
                <span className="truncate text-[14.5px] font-semibold text-ink dark:text-zinc-100" style={{ color }} data-role-color={color}>
                  {senderName}
                </span>
              )}
              <time className="shrink-0 text-[11.5px] text-ink-3" dateTime={message.created_at} title={fullTime} data-testid="message-time">
                {blockTime}
              </time>
              {readMark}
            </div>
          ) : null}
          {message.forwarded_from ? <ForwardedBlock forwarded={message.forwarded_from} t={t} language={language} showHijri={showHijri} /> : null}
          {pending && message.temp_id ? <UploadStatus message={message} conversation={conversation} t={t} /> : null}
          <MessageAttachments attachments={message.attachments} t={t} />
          {message.checklist_items?.length && environment.renderChecklist ? environment.renderChecklist(message) : null}
          {environment.renderContent ? environment.renderContent(message, content) : content}
          {message.reacts?.length ? <ReactionsRow message={message} currentMemberId={currentMemberId} conversationId={conversationId} t={t} language={language} /> : null}
        </div>
      </div>
      {hoverActions && hovered ? <div className="absolute end-4 -top-3 z-10">{hoverActions(message)}</div> : null}
    </div>
  );
}
