import { QueryClient } from '@tanstack/react-query';
import { beforeEach, describe, expect, it } from 'vitest';
import { useActiveConversation } from '../model/activeConversation';
import { useJumpTarget } from '../model/jumpTarget';
import { chatKeys } from '../model/keys';
import type { ChatMessage, TimelineData } from '../model/types';
import { openForwardOrigin, originOf } from './navigation';
import { FakeConnection } from '../../test/fakeConnection';
import { toggleReaction } from './reactions';
import { isFromErrorMonitoring, systemView } from './systemMessages';

describe('system notices', () => {
  const meta = { actor_name: 'Sara', actor_member_id: 2, target_name: 'Omar', target_member_id: '3', new_value: 'Clause 4', thread_id: 55 };
  it.each([
    ['THREAD_CREATED', '', { kind: 'threadCreated', userName: 'Sara', actorId: '2', thread: 'Clause 4', threadId: '55' }],
    ['MEMBER_ADDED', '', { kind: 'memberAdded', userName: 'Omar', targetId: '3', byName: 'Sara', actorId: '2' }],
    ['MEMBER_REMOVED', '', { kind: 'memberRemoved', userName: 'Omar', targetId: '3', byName: 'Sara', actorId: '2' }],
    ['CHAT_NAME_CHANGED', 'Name changed to Legal', { kind: 'content', content: 'Name changed to Legal' }],
    ['CHAT_CREATED', '', { kind: 'unsupported' }],
    ['CHAT_CREATED', '   ', { kind: 'unsupported' }],
    [undefined, '', { kind: 'unsupported' }],
  ])('%s with content %j', (type, content, expected) => {
    expect(systemView({ content, metadata: { ...meta, system_message_type: type } })).toEqual(expected);
  });

  it.each([
    [{ source: 'sentry' }, true],
    [{ source: 'Sentry' }, true],
    [{ source: 'zapier' }, false],
    [null, false],
  ])('source %j is the error-monitoring integration: %s', (metadata, expected) => {
    expect(isFromErrorMonitoring({ metadata })).toBe(expected);
  });
});

describe('forwarded origin', () => {
  beforeEach(() => {
    useActiveConversation.getState().reset();
    useJumpTarget.setState({ jumpElementChat: null, jumpElementCaseChat: null, jumpElementCaseThread: null, jumpElementGroup: null, jumpElementGroupThread: null });
  });

  it.each([
    ['a thread of a case', { chat: { id: 4, case_id: 9 }, thread: { id: 40 } }, { section: 'cases', timeline: 'cases-threads', conversationId: '40', parentId: '4' }],
    ['a thread of a group', { chat: { id: 5 }, thread: { id: 50 } }, { section: 'groups', timeline: 'group-threads', conversationId: '50', parentId: '5' }],
    ['a case conversation', { chat: { id: 6, case_id: 1 } }, { section: 'cases', timeline: 'cases', conversationId: '6', parentId: '' }],
    ['any other conversation', { chat: { id: 7 } }, { section: 'groups', timeline: 'groups', conversationId: '7', parentId: '' }],
    ['no conversation at all', {}, null],
  ])('%s', (_name, forwarded, expected) => {
    expect(originOf(forwarded)).toEqual(expected);
  });

  it('switches to the origin and sets the jump target of the timeline that shows it', () => {
    openForwardOrigin({ id: 'm9', chat: { id: 4, case_id: 9 }, thread: { id: 40 } });
    const active = useActiveConversation.getState();
    expect([active.currentChatContent, active.activeCaseChatId, active.activeCaseThreadId]).toEqual(['cases', '4', '40']);
    expect(useJumpTarget.getState().jumpElementCaseThread).toEqual({ chatId: '40', messageId: 'm9' });
  });
});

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
