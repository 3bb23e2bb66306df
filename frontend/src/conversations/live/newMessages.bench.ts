// Cost of applying "chat:message:new" events to a warm cache: a 2,500-message timeline and
// three section lists of 200 conversations each. Run: npx vitest bench --run src/realtime
import { QueryClient } from '@tanstack/react-query';
import { bench, describe } from 'vitest';
import { chatKeys } from '../model/keys';
import type { ListenerContext } from './context';
import { conversationListeners } from './conversationSet';

function warmClient(): QueryClient {
  const client = new QueryClient();
  // As the timeline query sets it.
  client.setQueryDefaults(chatKeys.allTimelines(), { structuralSharing: false });
  client.setQueryData(['session'], { data: { member_id: '7', unread_chats: {}, unread_mentions: {} } });
  const pages = Array.from({ length: 50 }, (_, p) => ({
    data: Array.from({ length: 50 }, (_, i) => ({ id: String(100_000 - p * 50 - i), sender_id: '9', content: '<p>text</p>', created_at: '2026-01-01T00:00:00Z', receipts: [{ id: '7', read_at: null }], reacts: [] })),
    nextPage: undefined,
    lastMessage: undefined,
    hasNextPage: true,
  }));
  client.setQueryData(chatKeys.timeline('1'), { pages, pageParams: pages.map((_, i) => (i === 0 ? -1 : String(i))) });
  for (const params of [{ is_group: false }, { is_group: true, type: 'team' }, { type: 'case' }]) {
    client.setQueryData(chatKeys.list(params), Array.from({ length: 200 }, (_, i) => ({ id: String(i + 1), unread_count: 0, is_group: true })));
  }
  return client;
}

describe('applying 1,000 incoming messages', () => {
  bench('chat:message:new x1000', () => {
    const client = warmClient();
    const ctx: ListenerContext = {
      client,
      memberId: () => '7',
      openConversationId: () => '1',
      chatViewShowing: () => true,
      contactsFilter: () => false,
      playMessageSound: () => undefined,
      notifySuccess: () => undefined,
      translate: (key) => key,
    };
    const handler = conversationListeners(ctx)['chat:message:new'];
    for (let i = 0; i < 1000; i += 1) {
      handler({ chatId: '1', isGroup: true, message: { id: 200_000 + i, sender_id: '9', content: `<p>m${i}</p>`, created_at: '2026-03-01T10:00:00Z' } });
    }
  }, { iterations: 5, warmupIterations: 1 });
});
