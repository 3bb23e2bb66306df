import { memo } from 'react';
import { ConversationRow, type ConversationRowProps } from './ConversationRow';
import type { Conversation } from './fromModel';
import { RowMenu } from './RowMenu';
import { ThreadRowsSlot } from '../threads';

export interface ListRowProps extends Pick<ConversationRowProps, 'conversation' | 'selected' | 'focusable' | 'me' | 'onSelect'> {
  chatType: 'chat' | 'groups' | 'cases';
  /** Draws the parent's active threads under it. */
  withThreads: boolean;
}

/**
 * One conversation of a list with its menu and its threads. A new message changes one record of
 * the list; the rows of the others are left as they are.
 */
export const ListRow = memo(function ListRow({ conversation, chatType, selected, focusable, me, onSelect, withThreads }: ListRowProps) {
  return (
    <>
      <RowMenu conversation={conversation} chatType={chatType}>
        <ConversationRow conversation={conversation} selected={selected} focusable={focusable} me={me} onSelect={onSelect} />
      </RowMenu>
      {withThreads && conversation.has_threads && <ThreadRowsSlot parent={conversation as Conversation} />}
    </>
  );
});
