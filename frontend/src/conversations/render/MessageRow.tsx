import { memo } from 'react';
import { idText, sameId, type ChatMessage, type Conversation, type ConversationChatType } from '../model/types';
import { DaySeparator } from './DaySeparator';
import { MessageRowProvider, useRowEnvironment } from './environment';
import { messageDate, needsDaySeparator, startsBlock } from './grouping';
import { MemberMessage } from './MemberMessage';
import { NewMessagesDivider } from './NewMessagesDivider';
import { SystemMessageRow } from './SystemMessageRow';
import { clockTime, fullDateTime } from './times';
import { useRowLocale } from './useRowLocale';

export interface MessageRowProps {
  message: ChatMessage;
  /** The message drawn just before (older); none for the first. */
  previous: ChatMessage | null | undefined;
  /** A thread's parent message: the first row's day is compared with it instead of with nothing. */
  threadParent?: ChatMessage | null;
  conversation: Conversation | null | undefined;
  currentMemberId: string;
  /** The section of the timeline: where jump targets go. */
  chatType: ConversationChatType;
  /** The first unread message of the pane: the "New messages" divider goes above it. */
  firstUnreadId?: string | null;
  /** Set while the timeline highlights a jump target. */
  highlighted?: boolean;
}

function MessageRowView({ message, previous, threadParent, conversation, currentMemberId, chatType, firstUnreadId, highlighted = false }: MessageRowProps) {
  const { t, language, showHijri } = useRowLocale();
  const environment = useRowEnvironment();
  if (message.isSoftDeleted) return null;
  // Rows drawn outside a timeline's provider still get the member directory.
  if (environment.provided === false) {
    return (
      <MessageRowProvider>
        <MessageRowView {...{ message, previous, threadParent, conversation, currentMemberId, chatType, firstUnreadId, highlighted }} />
      </MessageRowProvider>
    );
  }
  const date = messageDate(message);
  const separator = date && needsDaySeparator(message, previous ?? threadParent) ? <DaySeparator date={date} language={language} showHijri={showHijri} /> : null;
  const divider = firstUnreadId && sameId(message.id, firstUnreadId) ? <NewMessagesDivider /> : null;
  // Every row sits under its day's separator, so its time needs no date; the tooltip has it all.
  const header = date ? clockTime(date, language) : '';
  const fullTime = date ? fullDateTime(date, language, showHijri) : '';
  const conversationId = idText(conversation?.id) || idText(message.thread_id) || idText(message.chat_id);
  return (
    <div data-message-id={idText(message.id) || message.temp_id} className="flow-root">
      {separator}
      {divider}
      {message.is_system_message ? (
        <SystemMessageRow message={message} time={header} fullTime={fullTime} chatType={chatType} currentMemberId={currentMemberId} conversationId={conversationId} t={t} language={language} />
      ) : (
        <MemberMessage
          message={message}
          conversation={conversation}
          currentMemberId={currentMemberId}
          chatType={chatType}
          blockStart={startsBlock(message, previous)}
          blockTime={header}
          fullTime={fullTime}
          highlighted={highlighted}
          t={t}
          language={language}
          showHijri={showHijri}
        />
      )}
    </div>
  );
}

const sameNeighbour = (a: ChatMessage | null | undefined, b: ChatMessage | null | undefined) =>
  a === b ||
  (!!a &&
    !!b &&
    a.created_at === b.created_at &&
    idText(a.sender_id) === idText(b.sender_id) &&
    !!a.is_system_message === !!b.is_system_message &&
    idText(a.reply_to?.id) === idText(b.reply_to?.id));

// The list record of a conversation changes with every new message; rows read only these fields.
const sameConversation = (a: Conversation | null | undefined, b: Conversation | null | undefined) =>
  a === b ||
  (!!a &&
    !!b &&
    idText(a.id) === idText(b.id) &&
    idText(a.storage_space_id) === idText(b.storage_space_id) &&
    idText(a.chat_id) === idText(b.chat_id) &&
    idText(a.case_id) === idText(b.case_id) &&
    !!a.is_group === !!b.is_group);

export function rowPropsEqual(a: MessageRowProps, b: MessageRowProps): boolean {
  return (
    a.message === b.message &&
    a.currentMemberId === b.currentMemberId &&
    a.chatType === b.chatType &&
    !!a.highlighted === !!b.highlighted &&
    sameId(a.message.id, a.firstUnreadId) === sameId(b.message.id, b.firstUnreadId) &&
    sameNeighbour(a.previous, b.previous) &&
    a.threadParent?.created_at === b.threadParent?.created_at &&
    sameConversation(a.conversation, b.conversation)
  );
}

/** One message of a timeline with what precedes it: day separator, "New messages" divider. */
export const MessageRow = memo(MessageRowView, rowPropsEqual);
