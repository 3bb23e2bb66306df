// @vitest-environment jsdom
import { QueryClient } from '@tanstack/react-query';
import { act, type ReactNode } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { NOT_DELIVERED } from '../delivery/outbox';
import { uploadStore } from '../delivery/uploadStore';
import { connectRealtime } from '../../realtime/connection';
import { fakeConnections, type FakeConnection } from '../../test/fakeConnection';
import { renderWithProviders, testLanguageReady, type Rendered } from '../../test/render';
import { chatKeys } from '../model/keys';
import type { ChatMessage, Conversation, TimelineData } from '../model/types';
import { MessageRowEnvironmentContext } from './environment';
import { MessageRow, type MessageRowProps } from './MessageRow';

beforeAll(() => testLanguageReady);

let socket: FakeConnection;
let client: QueryClient;
let rendered: Rendered | undefined;
let host: HTMLElement;

beforeEach(() => {
  const made = fakeConnections({ connected: true });
  connectRealtime('ws-1');
  socket = made[0];
  client = new QueryClient();
  rendered = undefined;
});

afterEach(() => rendered?.unmount());

const conversation: Conversation = { id: '10', name: 'Team', is_group: true, storage_space_id: '5' };
const ME = '1';

function message(extra: Partial<ChatMessage> = {}): ChatMessage {
  return { id: '100', chat_id: '10', sender_id: '2', sender: { id: '2', name: 'Sara Ali' }, content: 'hello', created_at: '2026-03-10T10:00:00.000Z', ...extra };
}

function draw(rows: Partial<MessageRowProps>[], language: 'en' | 'ar' = 'en') {
  const tree: ReactNode = (
    <MessageRowEnvironmentContext.Provider value={{ provided: true, members: new Map([['2', { id: '2', name: 'Sara Ali', chat_id: '77', role_system_chats: [{ id: 'r', color: '#0a7f3f' }] }]]) }}>
          {rows.map((row, index) => (
            <MessageRow key={index} message={message()} previous={null} conversation={conversation} currentMemberId={ME} chatType="groups" {...row} />
          ))}
    </MessageRowEnvironmentContext.Provider>
  );
  if (rendered) rendered.rerender(tree, { language });
  else rendered = renderWithProviders(tree, { client, language });
  host = rendered.host;
}

const all = (selector: string) => [...host.querySelectorAll(selector)];

describe('MessageRow', () => {
  it('draws a block start with avatar, coloured name and time, and a continuation without them', () => {
    const first = message();
    const second = message({ id: '101', content: 'again', created_at: '2026-03-10T10:04:00.000Z' });
    draw([{ message: first, previous: null }, { message: second, previous: first }]);
    const [start, continuation] = all('[data-testid="member-message"]');
    const name = start.querySelector('button')!;
    expect(name.textContent).toBe('Sara Ali');
    expect(name.style.color).toBe('rgb(10, 127, 63)');
    expect(start.querySelector('time')).not.toBeNull();
    expect(continuation.querySelector('time')).toBeNull();
    expect(continuation.textContent).not.toContain('Sara Ali');
    expect(all('[data-testid="day-separator"]')).toHaveLength(1);
  });

  it('tints a message that mentions the current member, even when it is their own', () => {
    draw([{ message: message({ sender_id: ME, mentions: [{ id: 1, name: 'Me' }] }) }, { message: message({ id: '101', mentions: [{ id: '3' }] }) }]);
    const rows = all('[data-testid="member-message"]');
    expect(rows.map((row) => row.getAttribute('data-mentioned'))).toEqual(['true', null]);
  });

  it('puts the "New messages" divider above the first unread message only', () => {
    const first = message();
    const second = message({ id: '101', created_at: '2026-03-10T10:01:00.000Z' });
    draw([{ message: first, firstUnreadId: '101' }, { message: second, previous: first, firstUnreadId: '101' }]);
    const divider = host.querySelector('[data-testid="new-messages-divider"]')!;
    expect(divider.textContent).toBe('New messages');
    expect(divider.closest('[data-message-id]')!.getAttribute('data-message-id')).toBe('101');
  });

  it('never lets hostile content reach the page', () => {
    draw([{ message: message({ content: '<p>hi<img src=x onerror="window.__pwned=1"><script>window.__pwned=1</script><a href="javascript:alert(1)">x</a></p>' }) }]);
    expect(host.querySelector('script')).toBeNull();
    expect(host.querySelector('img')!.hasAttribute('onerror')).toBe(false);
    expect(host.querySelector('.kv-message-content a')!.hasAttribute('href')).toBe(false);
  });

  it('marks an edited message', () => {
    draw([{ message: message({ updated_at: '2026-03-10T10:05:00.000Z' }) }, { message: message({ id: '101', updated_at: '2026-03-10T10:00:00.000Z' }) }]);
    expect(all('.kv-edited-mark').map((mark) => mark.closest('[data-message-id]')!.getAttribute('data-message-id'))).toEqual(['100']);
  });

  it.each([
    ['en', 'MEMBER_ADDED', 'Omar has been added by Sara - '],
    ['ar', 'MEMBER_ADDED', 'أُضيف Omar بواسطة Sara - '],
    ['en', 'MEMBER_REMOVED', 'Omar has been removed by Sara - '],
    ['en', 'CHAT_CREATED', 'Unsupported system message, will appears in the next version'],
  ] as const)('draws a %s %s system message', (language, type, text) => {
    const notice = message({ is_system_message: true, content: '', sender: null, metadata: { system_message_type: type, actor_name: 'Sara', target_name: 'Omar', actor_member_id: '2', target_member_id: '3' } });
    draw([{ message: notice }], language);
    const row = host.querySelector('[data-testid="system-message"]')!;
    expect(row.textContent).toContain(text);
    expect(host.querySelector('[data-testid="member-message"]')).toBeNull();
  });

  it('toggles the member\'s reaction from a chip through the connection and the cached timeline', () => {
    const reacted = message({ reacts: [{ react: '👍', count: 1, participants: [{ id: '2', name: 'Sara' }] }] });
    const timeline: TimelineData = { pages: [{ data: [reacted], hasNextPage: false }], pageParams: [-1] } as unknown as TimelineData;
    client.setQueryData(chatKeys.timeline('10'), timeline);
    draw([{ message: reacted }]);
    const chip = host.querySelector<HTMLButtonElement>('[data-testid="reactions"] button')!;
    expect(chip.getAttribute('aria-pressed')).toBe('false');
    act(() => chip.click());
    expect(socket.emitted).toEqual([['chat:message:reacted', { chatId: '10', messageId: '100', react: '👍' }]]);
    const cached = client.getQueryData<TimelineData>(chatKeys.timeline('10'))!.pages[0].data[0];
    expect(cached.reacts).toEqual([{ react: '👍', count: 2, participants: [{ id: '2', name: 'Sara' }, { id: ME, name: '' }] }]);

    draw([{ message: cached }]);
    act(() => host.querySelector<HTMLButtonElement>('[data-testid="reactions"] button')!.click());
    expect(socket.emitted[1]).toEqual(['chat:message:unreacted', { chatId: '10', messageId: '100', react: '👍' }]);
  });

  // Delivery belongs to the outbox: a row drawn far from the viewport must not be what sends.
  it('draws an optimistic message at half opacity and never sends it itself', () => {
    const optimistic = message({ id: '', temp_id: 'temp_1_abc', sender_id: ME, content: '<p>sent</p>' });
    draw([{ message: optimistic }]);
    draw([{ message: optimistic }, { message: optimistic }]);
    draw([{ message: { ...optimistic } }]);
    expect(socket.emitted.filter(([event]) => event === 'chat:message:send')).toHaveLength(0);
    expect(host.querySelector('[data-testid="member-message"]')!.className).toContain('opacity-50');
  });

  it.each([
    ['a failed upload', 'network', 'Uploading Failed!'],
    ['a message the server never stored', NOT_DELIVERED, 'Not sent'],
  ])('shows %s with Retry', (_name, error, text) => {
    const tempId = `temp_2_${error}`;
    uploadStore.set(tempId, { error, isPending: false });
    uploadStore.setInFlight(tempId, true);
    draw([{ message: message({ id: '', temp_id: tempId, sender_id: ME, attachments: [{ name: 'a.pdf', type: 'application/pdf', size: 10 }] }) }]);
    const alert = host.querySelector('[role="alert"]')!;
    expect(alert.textContent).toContain(text);
    expect(alert.querySelector('button')!.textContent).toBe('Retry');
  });

  it('previews a text file: four lines collapsed, all six expanded', async () => {
    const file = new File(['one\n\ntwo\nthree\nfour\nfive\nsix\n'], 'notes.txt', { type: 'text/plain' });
    draw([{ message: message({ id: '', temp_id: 'temp_3_y', attachments: [file] }) }]);
    const lines = () => all('[data-testid="text-preview"] li').map((line) => line.textContent);
    // The local file is read asynchronously: wait for its lines, not for a set time.
    await vi.waitFor(async () => {
      await act(async () => {});
      expect(lines()).toEqual(['1one', '2two', '3three', '4four...']);
    });
    const expand = all('[data-testid="text-preview"] button').find((button) => button.textContent === 'Expand') as HTMLButtonElement;
    act(() => expand.click());
    expect(lines()).toEqual(['1one', '2two', '3three', '4four', '5five', '6six']);
  });

  it('lays out seven images as two rows of thirds and one full-width image', () => {
    const attachments = Array.from({ length: 7 }, (_, i) => ({ path: `https://files.example/${i}.png`, mime_type: 'image/png', file_size: 10 }));
    draw([{ message: message({ attachments }) }]);
    const cells = all('[data-testid="image-grid"] > div') as HTMLElement[];
    expect(cells.map((cell) => `${cell.style.gridColumn}|${cell.style.height}`)).toEqual([
      ...Array(6).fill('span 2 / span 2|150px'),
      'span 6 / span 6|300px',
    ]);
  });
});

describe('MessageRow in a thread', () => {
  it('compares the first message\'s day with the parent message, but still starts a block', () => {
    const parent = message({ id: 'p', created_at: '2026-03-10T10:00:00.000Z' });
    draw([
      { message: message({ id: '200', created_at: '2026-03-10T10:01:00.000Z' }), previous: null, threadParent: parent },
      { message: message({ id: '201', created_at: '2026-03-12T10:01:00.000Z' }), previous: null, threadParent: parent },
    ]);
    const separated = all('[data-message-id]').map((row) => !!row.querySelector('[data-testid="day-separator"]'));
    expect(separated).toEqual([false, true]);
    expect(all('[data-testid="member-message"] time')).toHaveLength(2);
  });
});
