import { describe, expect, it } from 'vitest';
import { FakeConnection } from '../../test/fakeConnection';
import type { RecentChat } from '../model/types';
import { forwardMessage } from './forward';

const group: RecentChat = { id: '11', name: 'Team', type: 'group' };
const privateChat: RecentChat = { id: '12', name: 'Sara', type: 'private' };
const thread: RecentChat = { id: '900', name: 'Filing', type: 'thread', chat_id: '11' };

describe('forwarding', () => {
  it('sends one event per target in the order chosen: a thread send for threads, a chat send otherwise', () => {
    const socket = new FakeConnection();
    let n = 0;
    const sent = forwardMessage(55, [thread, privateChat, group], socket, () => `temp_${(n += 1)}`);
    expect(sent).toBe(3);
    const common = { content: '', attachmentsIds: [], mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false, forwardedFromMessageId: '55' };
    expect(socket.emitted).toEqual([
      ['thread:message:send', { threadId: '900', checklist: [], tempMessageId: 'temp_1', ...common }],
      ['chat:message:send', { chatId: '12', tempMessageId: 'temp_2', ...common }],
      ['chat:message:send', { chatId: '11', tempMessageId: 'temp_3', ...common }],
    ]);
  });

  it('gives every send its own temporary id', () => {
    const socket = new FakeConnection();
    forwardMessage('5', [group, privateChat], socket);
    const temps = socket.emitted.map(([, payload]) => (payload as { tempMessageId: string }).tempMessageId);
    expect(new Set(temps).size).toBe(2);
    temps.forEach((temp) => expect(temp).toMatch(/^temp_\d+_[0-9a-z]{1,9}$/));
  });

  it('sends nothing without a connection object', () => {
    expect(forwardMessage('5', [group], null)).toBe(0);
  });
});
