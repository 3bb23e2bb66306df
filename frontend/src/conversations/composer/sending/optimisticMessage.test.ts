// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { buildOptimisticMessage } from './optimisticMessage';

describe('the optimistic message', () => {
  const author = { member_id: 7, display_name: 'Mona', name: 'mona.k', email: 'mona@example.com' };
  const now = new Date('2026-01-02T03:04:05.000Z');
  const reply = { id: '55', content: '<p>earlier</p>', sender: { id: '3', name: 'Omar' } };
  const checklistMarkup = '<ul><li data-checklist-item="" data-checked="true"><div><p>Call</p></div></li></ul>';

  it('a conversation message replying to someone, with a file', () => {
    const file = new File(['x'], 'a.pdf', { type: 'application/pdf' });
    expect(buildOptimisticMessage({ markup: '<p>hi</p>', files: [file], conversation: { id: 'c1' }, author, replyTo: reply, now })).toEqual({
      checklist_items: [],
      metadata: null,
      thread: null,
      id: '',
      chat_id: 'c1',
      sender_id: '7',
      content: '<p>hi</p>',
      message_type: 'text',
      is_all_read: false,
      created_at: '2026-01-02T03:04:05.000Z',
      updated_at: '',
      sender: { id: '7', name: 'Mona', email: 'mona@example.com' },
      receipts: [],
      reacts: [],
      mentions: [{ id: '3', name: 'Omar' }],
      attachments: [file],
      reply_to: reply,
    });
  });

  it.each([
    ['a task thread builds the checklist', { id: 't1', chat_id: 'c1', task_id: 'task9' }, [{ checklist_group_id: null, checklist_group_name: 'Checklist', is_completed: true, id: null, message_id: null, order: 0, is_moved: false, title: 'Call' }]],
    ['a thread without a task does not', { id: 't1', chat_id: 'c1' }, []],
  ])('%s', (_case, conversation, checklist) => {
    const message = buildOptimisticMessage({ markup: checklistMarkup, files: [], conversation, author: { member_id: 7, name: 'mona.k' }, replyTo: null, now });
    expect(message).toMatchObject({ chat_id: 'c1', thread_id: 't1', checklist_items: checklist, mentions: [], reply_to: null, sender: { id: '7', name: 'mona.k', email: '' } });
  });
});
