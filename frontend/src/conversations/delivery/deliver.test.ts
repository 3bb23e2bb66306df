// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { FakeConnection } from '../../test/fakeConnection';
import { buildSendEvent, deliverMessage, retryDelivery, type DeliverableMessage, type UploadFiles } from './deliver';
import { SentMessageSet } from './sentMessages';
import { uploadStore } from './uploadStore';

const fakeConnection = () => new FakeConnection();

let counter = 0;
const tempId = () => `temp_${Date.now()}_t${++counter}`;
const file = (name = 'a.png', type = 'image/png') => new File(['x'], name, { type });
const mention = (char: string, type: string, id: string) =>
  `<span class="mention custom-mention" data-mention-suggestion-char="${char}" data-mention-type="${type}" data-label="n" data-id="${id}">${char}n</span>`;
const storedIds: UploadFiles = async (_space, files, onProgress) => {
  onProgress(50, 100);
  return files.map((_, index) => `f${index + 1}`);
};
const conversation = { id: 'c1', storage_space_id: 's1' };

describe('delivery of an optimistic message', () => {
  it('emits once however often the row asks, also from a second row', async () => {
    const socket = fakeConnection();
    const message: DeliverableMessage = { temp_id: tempId(), chat_id: 'c1', content: '<p>hi</p>', attachments: [] };
    await Promise.all([1, 2, 3].map(() => deliverMessage(message, conversation, { socket, upload: storedIds })));
    await deliverMessage({ ...message }, conversation, { socket, upload: storedIds });
    expect(socket.emitted).toHaveLength(1);
    expect(SentMessageSet.has(message.temp_id!)).toBe(true);
  });

  it('waits for a connection object before marking the message sent', async () => {
    const message: DeliverableMessage = { temp_id: tempId(), chat_id: 'c1', content: 'x' };
    expect(await deliverMessage(message, conversation, { socket: null, upload: storedIds })).toBe(false);
    expect(SentMessageSet.has(message.temp_id!)).toBe(false);
    const socket = fakeConnection();
    expect(await deliverMessage(message, conversation, { socket, upload: storedIds })).toBe(true);
    expect(socket.emitted).toHaveLength(1);
  });

  it('ignores messages without a temporary id', async () => {
    const socket = fakeConnection();
    expect(await deliverMessage({ chat_id: 'c1', content: 'x' }, conversation, { socket, upload: storedIds })).toBe(false);
    expect(socket.emitted).toEqual([]);
  });

  it('uploads local files first and sends their ids in order, with progress', async () => {
    const socket = fakeConnection();
    const message: DeliverableMessage = { temp_id: tempId(), chat_id: 'c1', content: '', attachments: [file(), file('b.pdf', 'application/pdf')] };
    const seen: number[] = [];
    const unsubscribe = uploadStore.subscribe(message.temp_id!, () => seen.push(uploadStore.get(message.temp_id!).progress.percentage));
    await deliverMessage(message, conversation, { socket, upload: storedIds });
    unsubscribe();
    expect((socket.emitted[0][1] as Record<string, unknown>).attachmentsIds).toEqual(['f1', 'f2']);
    expect(seen).toContain(50);
    expect(uploadStore.get(message.temp_id!).isPending).toBe(false);
  });

  it.each([
    ['the upload fails', { id: 'c1', storage_space_id: 's1' }, 'disk full'],
    ['the conversation has no storage space', { id: 'c1' }, 'This conversation has no storage space for files'],
  ])('a failure when %s emits nothing; Retry uploads again and emits once', async (_case, target, errorText) => {
    const socket = fakeConnection();
    const message: DeliverableMessage = { temp_id: tempId(), chat_id: 'c1', content: 'x', attachments: [file()] };
    const failing: UploadFiles = async () => {
      throw new Error('disk full');
    };
    expect(await deliverMessage(message, target, { socket, upload: failing })).toBe(false);
    expect(uploadStore.get(message.temp_id!).error).toBe(errorText);
    expect(socket.emitted).toEqual([]);
    // A redraw after the failure starts nothing.
    expect(await deliverMessage(message, conversation, { socket, upload: storedIds })).toBe(false);

    let uploads = 0;
    const counting: UploadFiles = (...args) => {
      uploads += 1;
      return storedIds(...args);
    };
    const clicks = [retryDelivery(message, conversation, { socket, upload: counting }), retryDelivery(message, conversation, { socket, upload: counting })];
    await Promise.all(clicks);
    expect(uploads).toBe(1);
    expect(socket.emitted).toHaveLength(1);
    expect(uploadStore.get(message.temp_id!).error).toBeNull();
    expect(await retryDelivery(message, conversation, { socket, upload: counting })).toBe(false);
  });
});

describe('the send event', () => {
  const content = `<p>${mention('@', 'member', 'm2')} ${mention('@', 'chatRole', 'r1')} ${mention('@', 'everyone', 'everyone')} ${mention('/', 'client', 'cl1')} ${mention('/', 'case', 'k1')} ${mention('/', 'case', 'k2')}</p><ul><li data-checklist-item data-checked="true"><p>Call</p></li></ul>`;
  const reply = { id: 9, sender: { id: 'm2' } };

  it.each([
    [
      'a conversation message with a reply',
      { temp_id: 'temp_1_a', chat_id: 'c1', content, reply_to: reply },
      { id: 'c1' },
      {
        event: 'chat:message:send',
        payload: { chatId: 'c1', content, attachmentsIds: ['f1'], tempMessageId: 'temp_1_a', mentionedWorkspaceMembers: ['m2', 'm2'], mentionedRoleIds: ['r1'], mentionEveryone: true, replyToId: '9' },
      },
    ],
    [
      'a thread message without a reply',
      { temp_id: 'temp_1_b', chat_id: 'c1', thread_id: 't1', content },
      { id: 't1', chat_id: 'c1' },
      {
        event: 'thread:message:send',
        payload: {
          threadId: 't1',
          content,
          attachmentsIds: ['f1'],
          tempMessageId: 'temp_1_b',
          mentionedWorkspaceMembers: ['m2'],
          mentionedRoleIds: ['r1'],
          mentionEveryone: true,
          client_id: 'cl1',
          case_id: 'k1',
          checklist: [{ title: 'Call', is_completed: true, is_moved: false }],
        },
      },
    ],
    [
      'a plain thread message',
      { temp_id: 'temp_1_c', chat_id: 'c1', thread_id: 't1', content: '<p>hi</p>' },
      { id: 't1', chat_id: 'c1' },
      {
        event: 'thread:message:send',
        payload: { threadId: 't1', content: '<p>hi</p>', attachmentsIds: ['f1'], tempMessageId: 'temp_1_c', mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false, checklist: [] },
      },
    ],
  ])('%s', (_case, message, target, expected) => {
    expect(buildSendEvent(message, target, ['f1'])).toEqual(expected);
  });
});
