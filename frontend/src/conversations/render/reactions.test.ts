import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import { chatKeys } from '../model/keys';
import type { ChatMessage, TimelineData } from '../model/types';
import { FakeConnection } from '../../test/fakeConnection';
import { toggleReaction } from './reactions';

describe('toggleReaction', () => {
  const emitter = () => {
    const socket = new FakeConnection();
    return { sent: socket.emitted, socket };
  };
  const seed = (client: QueryClient, message: ChatMessage, key: string) =>
    client.setQueryData(chatKeys.timeline(key), { pages: [{ data: [message], hasNextPage: false }], pageParams: [-1] } as unknown as TimelineData);
  const cached = (client: QueryClient, key: string) => client.getQueryData<TimelineData>(chatKeys.timeline(key))!.pages[0].data[0];

  it('does nothing without a connection object', () => {
    const client = new QueryClient();
    const message: ChatMessage = { id: '1', chat_id: '10' };
    seed(client, message, '10');
    expect(toggleReaction(client, { message, react: '👍', memberId: '5', conversationId: '10' }, null)).toBeNull();
    expect(cached(client, '10').reacts).toBeUndefined();
  });

  it('reacts on a thread message in the thread timeline, naming the parent chat', () => {
    const client = new QueryClient();
    const { sent, socket } = emitter();
    const message: ChatMessage = { id: '1', chat_id: '10', thread_id: '77', reacts: [] };
    seed(client, message, '77');
    expect(toggleReaction(client, { message, react: '🎉', memberId: 5, conversationId: '77' }, socket)).toBe('added');
    expect(sent).toEqual([['chat:message:reacted', { chatId: '10', messageId: '1', react: '🎉' }]]);
    expect(cached(client, '77').reacts).toEqual([{ react: '🎉', count: 1, participants: [{ id: 5, name: '' }] }]);
  });

  it('a system message reacts under the open conversation', () => {
    const { sent, socket } = emitter();
    toggleReaction(new QueryClient(), { message: { id: '3', is_system_message: true }, react: '👍', memberId: '5', conversationId: '12' }, socket);
    expect(sent).toEqual([['chat:message:reacted', { chatId: '12', messageId: '3', react: '👍' }]]);
  });

  it('removes the last participant and with it the chip', () => {
    const client = new QueryClient();
    const { sent, socket } = emitter();
    const message: ChatMessage = { id: '1', chat_id: '10', reacts: [{ react: '👍', count: 1, participants: [{ id: '5', name: 'Me' }] }] };
    seed(client, message, '10');
    expect(toggleReaction(client, { message, react: '👍', memberId: 5, conversationId: '10' }, socket)).toBe('removed');
    expect(sent[0][0]).toBe('chat:message:unreacted');
    expect(cached(client, '10').reacts).toEqual([]);
  });
});
