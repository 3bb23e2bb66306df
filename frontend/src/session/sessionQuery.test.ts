import { onlineManager, QueryClient, QueryObserver } from '@tanstack/react-query';
import { AxiosError } from 'axios';
import { afterEach, describe, expect, it } from 'vitest';
import { sessionQuery } from './session';

/** The session's cache options with a request that always fails without an answer. */
function failingSession() {
  let requests = 0;
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  // A mounted cache follows the browser's online state, as the root view's does.
  client.mount();
  const options = {
    ...sessionQuery,
    retry: false,
    queryFn: async () => {
      requests += 1;
      throw new AxiosError('Network Error', 'ERR_NETWORK');
    },
  };
  const mount = () => {
    const observer = new QueryObserver(client, options);
    const unsubscribe = observer.subscribe(() => {});
    return { observer, unsubscribe };
  };
  const settled = () => new Promise((resolve) => setTimeout(resolve, 0));
  return { client, options, mount, settled, requests: () => requests };
}

describe('the session while it is in an error state', () => {
  afterEach(() => onlineManager.setOnline(true));

  it('sends nothing when further views mount', async () => {
    const session = failingSession();
    session.mount();
    await session.settled();
    expect(session.requests()).toBe(1);
    expect(session.client.getQueryState(sessionQuery.queryKey)?.status).toBe('error');
    for (let view = 0; view < 3; view += 1) session.mount();
    await session.settled();
    expect(session.requests()).toBe(1);
  });

  it.each([
    ['an explicit refetch', (session: ReturnType<typeof failingSession>) => void session.client.refetchQueries({ queryKey: sessionQuery.queryKey })],
    ['the network coming back', () => {
      onlineManager.setOnline(false);
      onlineManager.setOnline(true);
    }],
  ])('asks again after %s', async (_name, trigger) => {
    const session = failingSession();
    session.mount();
    await session.settled();
    trigger(session);
    await session.settled();
    expect(session.requests()).toBe(2);
  });
});
