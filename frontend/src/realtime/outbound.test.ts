import { beforeEach, describe, expect, it } from 'vitest';
import { connectRealtime } from './connection';
import { FakeConnection, fakeConnections } from '../test/fakeConnection';
import { reactToMessage, reportReadAll, sendChatMessage, sendThreadMessage, unreactToMessage } from './outbound';

const message = { content: '<p>hi</p>', attachmentsIds: [], tempMessageId: 't1', mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false };
const reaction = { chatId: '1', messageId: '2', react: '👍' };

const cases = [
  ['sendChatMessage', 'chat:message:send', (channel?: FakeConnection) => sendChatMessage({ chatId: '1', ...message }, channel)],
  ['sendThreadMessage', 'thread:message:send', (channel?: FakeConnection) => sendThreadMessage({ threadId: '9', checklist: [], ...message }, channel)],
  ['reactToMessage', 'chat:message:reacted', (channel?: FakeConnection) => reactToMessage(reaction, channel)],
  ['unreactToMessage', 'chat:message:unreacted', (channel?: FakeConnection) => unreactToMessage(reaction, channel)],
  ['reportReadAll', 'chat:messages:read-all', (channel?: FakeConnection) => reportReadAll({ chatId: '1', messageId: '2' }, channel)],
] as const;

describe('outbound events', () => {
  let made: FakeConnection[] = [];
  beforeEach(() => {
    made = fakeConnections();
  });

  it.each(cases)('%s emits "%s" on the workspace connection', (_name, event, send) => {
    connectRealtime('w1');
    expect(send()).toBe(true);
    expect(made[0].emitted.map(([name]) => name)).toEqual([event]);
  });

  it.each(cases)('%s without a connection object emits nothing', (_name, _event, send) => {
    expect(send()).toBe(false);
    expect(made).toEqual([]);
  });

  it.each(cases)('%s sends on the channel it is given, not on the current connection', (_name, event, send) => {
    connectRealtime('w1');
    const given = new FakeConnection();
    expect(send(given)).toBe(true);
    expect(given.emitted.map(([name]) => name)).toEqual([event]);
    expect(made[0].emitted).toEqual([]);
  });
});
