import { describe, expect, it } from 'vitest';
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
