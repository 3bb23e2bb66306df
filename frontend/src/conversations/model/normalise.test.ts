import { describe, expect, it } from 'vitest';
import { normaliseRealtimeMessage, lastMessageOf } from './normalise';

describe('normaliseRealtimeMessage', () => {
  const payload = (message: Record<string, unknown>, extra: Record<string, unknown> = {}) => ({ chatId: 12, isGroup: true, tempMessageId: 'temp_1_x', message, ...extra });

  it('stringifies ids, takes text over content and copies created_at into updated_at', () => {
    const result = normaliseRealtimeMessage(payload({ id: 5, sender_id: 9, text: 'from text', content: 'from content', created_at: 't1', updated_at: 't9', sender: { user: { name: 'Nora', email: 'n@x' } } }));
    expect(result).toMatchObject({ id: '5', chat_id: '12', sender_id: '9', content: 'from text', created_at: 't1', updated_at: 't1', sender: { id: '9', name: 'Nora', email: 'n@x' }, temp_id: 'temp_1_x', receipts: [], attachments: [] });
  });

  it.each([
    [{ content: 'only content' }, 'only content'],
    [{}, ''],
  ])('content of %j is %j', (message, content) => {
    expect(normaliseRealtimeMessage(payload({ id: 1, ...message })).content).toBe(content);
  });

  it('falls back to the sender name, then the empty string', () => {
    expect(normaliseRealtimeMessage(payload({ id: 1, sender_id: 2, sender: { name: 'Plain' } })).sender).toEqual({ id: '2', name: 'Plain', email: '' });
    expect(normaliseRealtimeMessage(payload({ id: 1, sender_id: 2 })).sender).toEqual({ id: '2', name: '', email: '' });
  });

  it('thread events keep checklists, and have no sender without sender_id', () => {
    const items = [{ title: 'Call court', is_completed: false }];
    const result = normaliseRealtimeMessage(payload({ id: 1, checklist_items: items }, { threadId: 77 }), 'thread');
    expect(result).toMatchObject({ thread_id: '77', chat_id: '12', checklist_items: items, sender: null });
  });

  it('no tempMessageId means no temp_id', () => {
    expect('temp_id' in normaliseRealtimeMessage({ chatId: 1, message: { id: 1 } })).toBe(false);
  });

  it('the last message carries text, else content', () => {
    const raw = { id: 3, text: 'T', content: 'C', created_at: 't', sender_id: 4, message_type: 'text' };
    expect(lastMessageOf(normaliseRealtimeMessage(payload(raw)), raw)).toMatchObject({ id: '3', content: 'T', created_at: 't', sender_id: '4', message_type: 'text', metadata: null });
  });
});
