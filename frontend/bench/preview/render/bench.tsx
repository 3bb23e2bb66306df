// Row cost in a real browser: mounting many rows, redrawing them with unchanged or churned
// inputs, and sanitising fresh content. Results land in window.__renderBench.
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import type { ChatMessage, Conversation } from '../../../src/conversations/model/types';
import { messageHtml } from '../../../src/conversations/render/content';
import { MessageRowEnvironmentContext } from '../../../src/conversations/render/environment';
import { MessageRow } from '../../../src/conversations/render/MessageRow';
import { PREVIEW_MEMBER_ID, previewMembers, previewMessages } from './fixtures';

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

export function runBench(count: number): Record<string, number> {
  const base = previewMessages.filter((message) => message.id !== '');
  const messages: ChatMessage[] = Array.from({ length: count }, (_, i) => {
    const source = base[i % base.length];
    const minute = new Date(Date.UTC(2026, 0, 1, 8, 0) + i * 90_000).toISOString();
    return { ...source, id: `b${i}`, created_at: minute, content: source.content ? `${source.content} #${i}` : source.content };
  });
  const environment = { provided: true, members: previewMembers };
  const client = new QueryClient();
  const host = document.createElement('div');
  document.getElementById('root')!.appendChild(host);
  const root = createRoot(host);
  const draw = (conversation: Conversation) =>
    flushSync(() =>
      root.render(
        <QueryClientProvider client={client}>
          <MessageRowEnvironmentContext.Provider value={environment}>
            {messages.map((message, i) => (
              <MessageRow key={message.id} message={message} previous={i ? messages[i - 1] : null} conversation={conversation} currentMemberId={PREVIEW_MEMBER_ID} chatType="groups" />
            ))}
          </MessageRowEnvironmentContext.Provider>
        </QueryClientProvider>,
      ),
    );

  const conversation: Conversation = { id: '10', is_group: true, storage_space_id: '5' };
  // A plain row of a name, a time and a paragraph, drawn in the same run: the machine's yardstick.
  const plainHost = document.createElement('div');
  document.getElementById('root')!.appendChild(plainHost);
  const plainRoot = createRoot(plainHost);
  let start = performance.now();
  flushSync(() =>
    plainRoot.render(
      messages.map((message) => (
        <div key={message.id} className="flex gap-3 px-4">
          <span className="size-10 rounded-full bg-primary" />
          <div>
            <b>{message.sender?.name}</b> <time>{message.created_at}</time>
            <p>{message.content}</p>
          </div>
        </div>
      )),
    ),
  );
  const plainMs = performance.now() - start;
  flushSync(() => plainRoot.unmount());
  plainHost.remove();
  start = performance.now();
  draw(conversation);
  const mountMs = performance.now() - start;
  const redraws: number[] = [];
  for (let i = 0; i < 9; i += 1) {
    start = performance.now();
    // A new list record of the same conversation, as every incoming message makes one.
    draw({ ...conversation, last_message_at: String(i) });
    redraws.push(performance.now() - start);
  }
  const nodes = host.querySelectorAll('*').length;
  flushSync(() => root.unmount());
  host.remove();

  // Rows scrolled out and back in: their content is already sanitised.
  const again = document.createElement('div');
  document.getElementById('root')!.appendChild(again);
  const second = createRoot(again);
  start = performance.now();
  flushSync(() =>
    second.render(
      <QueryClientProvider client={client}>
        <MessageRowEnvironmentContext.Provider value={environment}>
          {messages.map((message, i) => (
            <MessageRow key={message.id} message={message} previous={i ? messages[i - 1] : null} conversation={conversation} currentMemberId={PREVIEW_MEMBER_ID} chatType="groups" />
          ))}
        </MessageRowEnvironmentContext.Provider>
      </QueryClientProvider>,
    ),
  );
  const remountMs = performance.now() - start;
  flushSync(() => second.unmount());
  again.remove();

  const fresh = Array.from({ length: 500 }, (_, i) => (i % 2 ? `**note ${i}** with &&under&& and [link](https://example.com/${i})` : `<p>markup ${i} <span class="mention" data-id="${i}">@x</span></p>`));
  start = performance.now();
  fresh.forEach((content) => messageHtml(content));
  const sanitiseMs = performance.now() - start;
  start = performance.now();
  fresh.forEach((content) => messageHtml(content));
  const cachedMs = performance.now() - start;

  return {
    rows: count,
    mountMs: Math.round(mountMs),
    mountPerRowMs: Number((mountMs / count).toFixed(3)),
    plainPerRowMs: Number((plainMs / count).toFixed(3)),
    mountVsPlain: Number((mountMs / plainMs).toFixed(1)),
    remountVsPlain: Number((remountMs / plainMs).toFixed(1)),
    remountPerRowMs: Number((remountMs / count).toFixed(3)),
    redrawMedianMs: Number(median(redraws).toFixed(2)),
    domNodesPerRow: Number((nodes / count).toFixed(1)),
    sanitisePerMessageUs: Math.round((sanitiseMs / fresh.length) * 1000),
    cachedPerMessageUs: Number(((cachedMs / fresh.length) * 1000).toFixed(2)),
  };
}
