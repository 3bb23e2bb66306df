// @vitest-environment jsdom
import { EventEmitter } from 'node:events';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { MemoryRouter } from 'react-router';
import type { Socket } from 'socket.io-client';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setWorkspace } from '../session/workspaceStore';
import { resetRealtime, setSocketFactory } from '../realtime/connection';
import { isChatViewShowing } from '../conversations/live/ConversationListeners';
import { RealtimeWatcher } from './RealtimeWatcher';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// A socket double: named listeners on itself and on its manager.
class FakeSocket extends EventEmitter {
  connected = false;
  id = `s${Math.random()}`;
  io = new EventEmitter();
  connect() {
    return this;
  }
  disconnect() {
    this.connected = false;
    return this;
  }
}

const sockets: FakeSocket[] = [];
let root: Root;
let host: HTMLElement;

/** Lets effects, the lazy listener module and the socket library load until the check holds. */
async function settle(check: () => boolean) {
  for (let i = 0; i < 200 && !check(); i += 1) await act(async () => new Promise((resolve) => setTimeout(resolve, 10)));
}

beforeEach(() => {
  resetRealtime();
  sockets.length = 0;
  setSocketFactory(() => {
    const socket = new FakeSocket();
    sockets.push(socket);
    return socket as unknown as Socket;
  });
  host = document.createElement('div');
  root = createRoot(host);
});

afterEach(() => {
  act(() => root.unmount());
  setWorkspace(null);
});

describe('root listener sets at the root', () => {
  it('attach to the workspace connection, move to the new connection of another workspace, and go with the workspace', async () => {
    setWorkspace({ id: 'w1' });
    act(() =>
      root.render(
        <QueryClientProvider client={new QueryClient()}>
          <MemoryRouter initialEntries={['/w/office/chat']}>
            <RealtimeWatcher />
          </MemoryRouter>
        </QueryClientProvider>,
      ),
    );
    await settle(() => sockets[0]?.listenerCount('chat:message:new') === 1);
    expect(sockets).toHaveLength(1);
    expect(sockets[0].listenerCount('chat:message:new')).toBe(1);
    expect(sockets[0].listenerCount('case-mutation')).toBe(1);

    act(() => setWorkspace({ id: 'w2' }));
    await settle(() => sockets[1]?.listenerCount('chat:message:new') === 1);
    expect(sockets).toHaveLength(2);
    expect(sockets[0].listenerCount('chat:message:new')).toBe(0);
    expect(sockets[0].listenerCount('sms:mobile-link:new-message')).toBe(0);
    expect(sockets[1].listenerCount('chat:message:new')).toBe(1);

    act(() => setWorkspace(null));
    await settle(() => sockets[1].listenerCount('chat:message:new') === 0);
    expect(sockets[1].listenerCount('chat:message:new')).toBe(0);
  });
});

describe('chat view on screen', () => {
  it.each([
    ['/w/office/chat', [], true],
    ['/w/office/chat/', ['team_detail_5'], true],
    ['/w/office/profile', [], false],
    ['/w/office/profile', ['chat_modal?activeChatId=3&chatType=chat'], true],
    ['/w/office/profile', ['chat_modal?activeChatId=3', 'team_detail_5'], false],
  ])('%s with modals %j → %s', (path, modals, showing) => {
    expect(isChatViewShowing(path, modals)).toBe(showing);
  });
});
