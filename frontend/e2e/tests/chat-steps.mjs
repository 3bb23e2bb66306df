// Steps that speak the chat domain: two members, their conversations, the timeline.
import { assert } from '../lib/harness.mjs';
import { chooseWorkspace, openPage, signInNewDevice } from '../lib/app.mjs';

export const LEGAL_DOMAIN = 'aladala-law';

const resets = new Map();

/**
 * The seeded demo, once per server for the chat tests: tests of other files may have changed
 * passwords or data before them.
 */
export function freshDemo(server) {
  if (!resets.has(server.origin)) {
    resets.set(
      server.origin,
      fetch(`${server.origin}/__dev/reset`, { method: 'POST', headers: { origin: server.origin } }).then(async (response) => {
        if (!response.ok) throw new Error(`demo reset failed: ${response.status} ${await response.text()}`);
      }),
    );
  }
  return resets.get(server.origin);
}

/** A member signed in on a fresh device, at the chat view of the legal office. */
export async function memberAtChat(server, email, { lang = 'en', domain = LEGAL_DOMAIN } = {}) {
  await freshDemo(server);
  const opened = await openPage(server, { lang, path: '/auth/login' });
  await signInNewDevice(server, opened.page, email);
  await chooseWorkspace(opened.page, domain);
  await opened.page.getByTestId('chat-view').waitFor();
  return opened;
}

/** A REST call made by the page itself, with its cookie and workspace. */
export async function api(page, path, { method = 'GET', body } = {}) {
  return page.evaluate(
    async ({ path, method, body }) => {
      const workspace = JSON.parse(localStorage.getItem('workspace') ?? 'null');
      const response = await fetch(`/v2${path}`, {
        method,
        credentials: 'include',
        headers: { 'x-workspace-id': String(workspace?.id ?? ''), 'content-type': 'application/json', fingerprint: localStorage.getItem('tovrin_device_id') ?? '' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      return response.json();
    },
    { path, method, body },
  );
}

export async function session(page) {
  return (await api(page, '/profile/my-info')).data;
}

/** Newest-first pages of a conversation, as the cursor hands them out. */
export async function cursorPages(page, chatId, count) {
  const pages = [];
  let cursor;
  for (let i = 0; i < count; i += 1) {
    const query = cursor ? `?direction=up&messageId=${cursor}` : '?direction=up';
    const envelope = await api(page, `/chats/${chatId}/messages/cursor${query}`);
    pages.push(envelope.data);
    if (!envelope.meta?.has_more) break;
    cursor = envelope.data[envelope.data.length - 1].id;
  }
  return pages;
}

/** Opens a conversation the way a copied link does. */
export async function openConversation(server, page, chatId, chatType, extra = '') {
  await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${chatId}&chatType=${chatType}${extra}`);
  await page.locator(`[data-testid="conversation-pane"][data-conversation-id="${chatId}"]`).waitFor();
}

export const rows = (page) => page.locator('[data-testid="timeline-message"]');
export const row = (page, id) => page.locator(`[data-testid="timeline-message"][data-message-id="${id}"]`);

/**
 * Scrolls the timeline to its top so the older-page marker comes fully into view, as a person
 * does: with the wheel first, which ends the view's hold on its landing place.
 */
export async function scrollTimelineToTop(page) {
  await page.locator('[data-testid="message-timeline"] [data-virtuoso-scroller]').evaluate((element) => {
    element.dispatchEvent(new WheelEvent('wheel', { bubbles: true, cancelable: true, deltaY: -120 }));
    element.scrollTop = 0;
  });
}

export async function waitUntil(what, check, timeout = 10_000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) assert.fail(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
