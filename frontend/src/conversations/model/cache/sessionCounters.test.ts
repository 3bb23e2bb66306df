import { QueryClient, QueryObserver } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import type { SessionEntry } from '../../../session/session';
import { sessionKey } from '../keys';
import { addSessionCounter, holdingSessionCounters, setSessionCounter } from './sessionCounters';

const session = (unread: number): SessionEntry => ({ data: { member_id: '7', unread_chats: { unread_group_chats: unread }, permissions: [{ name: 'Chat' }] } });
const unreadOf = (client: QueryClient) => (client.getQueryData<SessionEntry>(sessionKey())?.data?.unread_chats as Record<string, number>).unread_group_chats;

describe('session counters held over a batch of events', () => {
  it('a message raised and then read in one batch leaves the session as it was: same record, no view woken', () => {
    const client = new QueryClient();
    client.setQueryData(sessionKey(), session(2));
    const before = client.getQueryData(sessionKey());
    // A view of the session's record, as the session hook reads it.
    const view = new QueryObserver(client, { queryKey: sessionKey(), enabled: false, notifyOnChangeProps: ['data'] });
    let notified = 0;
    view.subscribe(() => (notified += 1));

    holdingSessionCounters(client, () => {
      addSessionCounter(client, 'unread_group_chats', 1);
      expect(unreadOf(client)).toBe(2);
      addSessionCounter(client, 'unread_group_chats', -1);
    });

    expect(client.getQueryData(sessionKey())).toBe(before);
    expect(notified).toBe(0);
  });

  it.each([
    // The edits keep their order: lowered at 0 first, the raise still counts.
    ['lowered at 0, then raised', 0, [['add', -1], ['add', 1]], 1],
    ['raised, set, raised again', 4, [['add', 1], ['set', 0], ['add', 2]], 2],
  ] as const)('%s: %i ends at %i as one write, as the edits one by one would', (_name, start, edits, end) => {
    const client = new QueryClient();
    client.setQueryData(sessionKey(), session(start));
    let writes = 0;
    client.getQueryCache().subscribe((event) => {
      if (event.type === 'updated') writes += 1;
    });
    holdingSessionCounters(client, () => {
      for (const [kind, n] of edits) (kind === 'add' ? addSessionCounter : setSessionCounter)(client, 'unread_group_chats', n);
    });
    expect(unreadOf(client)).toBe(end);
    expect(writes).toBe(1);
  });

  it('a session written meanwhile by someone else is kept, the held edits applied on top of it', () => {
    const client = new QueryClient();
    client.setQueryData(sessionKey(), session(1));
    holdingSessionCounters(client, () => {
      addSessionCounter(client, 'unread_group_chats', 1);
      client.setQueryData(sessionKey(), { data: { ...session(5).data, display_name: 'Renamed' } });
    });
    expect(unreadOf(client)).toBe(6);
    expect(client.getQueryData<SessionEntry>(sessionKey())?.data?.display_name).toBe('Renamed');
  });
});
