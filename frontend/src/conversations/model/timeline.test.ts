import { describe, expect, it } from 'vitest';
import { ME, OTHER, msg } from '../../test/fixtures';
import { attachmentName, firstUnreadMessage, isEdited, isImageAttachment, isUnreadFor } from './timeline';
import type { ChatMessage } from './types';

describe('messages', () => {
  const unread = (id: string): ChatMessage => msg(id, { receipts: [{ id: ME, read_at: null }] });
  const read = (id: string): ChatMessage => msg(id, { receipts: [{ id: ME, read_at: '2026-01-01T00:00:00Z' }] });
  const own = (id: string): ChatMessage => msg(id, { sender_id: ME, receipts: [{ id: OTHER, read_at: null }] });
  const noReceipt = (id: string): ChatMessage => msg(id, { receipts: [] });

  it.each<[string, ChatMessage[], string | undefined]>([
    ['after the newest read message', [read('1'), unread('2'), unread('3')], '2'],
    ['after my own message', [unread('1'), own('2'), unread('3')], '3'],
    ['a message without my receipt counts as read', [noReceipt('1'), unread('2')], '2'],
    ['none when the newest is read', [unread('1'), read('2')], undefined],
    ['none when the newest is mine', [unread('1'), own('2')], undefined],
    ['none when every loaded message is unread', [unread('1'), unread('2')], undefined],
    ['none in an empty timeline', [], undefined],
  ])('first unread message: %s', (_name, list, expected) => {
    expect(firstUnreadMessage(list, ME)?.id).toBe(expected);
  });

  it.each([
    ['unread for me', unread('1'), true],
    ['read', read('1'), false],
    ['mine', own('1'), false],
    ['no receipt for me', noReceipt('1'), false],
  ])('%s', (_name, message, expected) => {
    expect(isUnreadFor(message, ME)).toBe(expected);
  });

  it.each([
    [{ created_at: 'a', updated_at: 'b' }, true],
    [{ created_at: 'a', updated_at: 'a' }, false],
    [{ created_at: 'a' }, false],
    [{ created_at: 'a', updated_at: '' }, false],
  ])('edited %j → %s', (times, edited) => {
    expect(isEdited(times)).toBe(edited);
  });

  it.each([
    [{ path: '/files/scan.PNG' }, true],
    [{ path: '/files/photo.jpeg' }, true],
    [{ path: '/files/a.svg' }, true],
    [{ path: '/files/photo.heic' }, false],
    [{ path: '/files/report.pdf' }, false],
    [{ name: 'local.heic', type: 'image/heic', size: 1 }, true],
    [{ name: 'notes.txt', type: 'text/plain', size: 1 }, false],
  ])('image attachment %j → %s', (attachment, image) => {
    expect(isImageAttachment(attachment)).toBe(image);
  });

  it('a stored file is named by its last path segment', () => {
    expect(attachmentName({ path: 'https://h/storage/1/%D8%B9%D9%82%D8%AF.pdf' })).toBe('عقد.pdf');
  });
});
