// The message the composer puts into the timeline before the server has seen it (the timeline
// gives it its temporary id when inserting it).
import { idText, type ChatMessage, type ChecklistItem, type Conversation, type Id } from '../../model/types';
import { extractChecklist } from '../markup/extract';

export interface ComposerAuthor {
  member_id?: Id;
  display_name?: string;
  name?: string;
  email?: string;
}

export interface OptimisticInput {
  markup: string;
  files: readonly File[];
  conversation: Pick<Conversation, 'id' | 'chat_id' | 'task_id'>;
  author: ComposerAuthor;
  replyTo: ChatMessage | null;
  now: Date;
}


export const isThreadConversation = (conversation: Pick<Conversation, 'chat_id'>): boolean => idText(conversation.chat_id) !== '';
export const isTaskThread = (conversation: Pick<Conversation, 'chat_id' | 'task_id'>): boolean =>
  isThreadConversation(conversation) && idText(conversation.task_id) !== '';

/** The checklist of a task-thread message as the timeline stores it, in document order. */
export function checklistItemsOf(markup: string): ChecklistItem[] {
  return extractChecklist(markup).map((item, order) => ({
    checklist_group_id: null,
    checklist_group_name: 'Checklist',
    is_completed: item.is_completed,
    id: null,
    message_id: null,
    order,
    is_moved: item.is_moved,
    title: item.title,
  }));
}

export function buildOptimisticMessage(input: OptimisticInput): ChatMessage {
  const { conversation, author, replyTo } = input;
  const thread = isThreadConversation(conversation);
  const memberId = idText(author.member_id);
  const replySender = replyTo?.sender;
  return {
    checklist_items: isTaskThread(conversation) ? checklistItemsOf(input.markup) : [],
    metadata: null,
    thread: null,
    id: '',
    chat_id: thread ? idText(conversation.chat_id) : idText(conversation.id),
    ...(thread ? { thread_id: idText(conversation.id) } : {}),
    sender_id: memberId,
    content: input.markup,
    message_type: 'text',
    is_all_read: false,
    created_at: input.now.toISOString(),
    updated_at: '',
    sender: { id: memberId, name: author.display_name || author.name || '', email: author.email ?? '' },
    receipts: [],
    reacts: [],
    mentions: replyTo && replySender?.id !== undefined ? [{ id: replySender.id, name: replySender.name ?? '' }] : [],
    attachments: [...input.files],
    reply_to: replyTo ?? null,
  };
}
