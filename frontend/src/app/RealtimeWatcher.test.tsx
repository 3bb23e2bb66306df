// @vitest-environment jsdom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setWorkspace } from '../session/workspaceStore';
import { fakeConnections, type FakeConnection } from '../test/fakeConnection';
import { renderWithProviders, type Rendered } from '../test/render';
import { RealtimeWatcher } from './RealtimeWatcher';

let sockets: FakeConnection[] = [];
let rendered: Rendered | undefined;

/** Lets effects, the lazy listener module and the socket library load until the check holds. */
async function settle(check: () => boolean) {
  for (let i = 0; i < 200 && !check(); i += 1) await act(async () => new Promise((resolve) => setTimeout(resolve, 10)));
}

beforeEach(() => {
  sockets = fakeConnections();
});

afterEach(() => {
  rendered?.unmount();
  setWorkspace(null);
});

describe('root listener sets at the root', () => {
  it('attach to the workspace connection, move to the new connection of another workspace, and go with the workspace', async () => {
    setWorkspace({ id: 'w1' });
    rendered = renderWithProviders(<RealtimeWatcher />, { path: '/w/office/chat' });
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
