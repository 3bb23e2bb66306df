// Sign-out leaves nothing of the member behind for the next one: not the workspaces list, not the
// push registration on the server.
import { assert, test } from '../lib/harness.mjs';
import { chooseWorkspace, DEMO_PASSWORD, fillLogin, MEMBER, openPage, OWNER, signInNewDevice } from '../lib/app.mjs';

/** Remembers every workspace row ever drawn in the page, across navigations. */
async function watchWorkspaceRows(page) {
  await page.addInitScript(() => {
    const seen = new Set();
    Object.defineProperty(window, '__workspaceRowsSeen', { value: seen });
    const note = () => document.querySelectorAll('[data-testid="workspace-row"]').forEach((row) => seen.add(row.getAttribute('data-domain')));
    new MutationObserver(note).observe(document, { childList: true, subtree: true, attributes: true, attributeFilter: ['data-domain'] });
  });
}

test('sign-out: the next member, signing in with Google, never sees the previous member\'s workspaces', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en', path: '/auth/login' });
  await watchWorkspaceRows(page);
  await page.reload();
  // The next member has used this device before, so Google leads straight to the chooser.
  await signInNewDevice(server, page, MEMBER);
  await page.getByTestId('logout-button').click();
  await page.waitForURL(/\/auth\/login$/);

  await signInNewDevice(server, page, OWNER);
  await page.locator('[data-testid="workspace-row"][data-domain="northwind"]').waitFor();
  await page.getByTestId('logout-button').click();
  await page.waitForURL(/\/auth\/login$/);
  assert.deepEqual([...(await page.evaluate(() => [...window.__workspaceRowsSeen]))].sort(), ['aladala-law', 'northwind']);
  // Only what the next member's chooser draws counts from here on.
  await page.evaluate(() => window.__workspaceRowsSeen.clear());

  await page.waitForFunction(() => Boolean(window.google?.accounts?.oauth2));
  const popupOpened = page.context().waitForEvent('page');
  await page.getByTestId('google-button').click();
  const popup = await popupOpened;
  await popup.waitForLoadState();
  await popup.locator(`button[data-email="${MEMBER}"]`).click();
  await page.waitForURL(/\/workspaces\/select-account$/);
  await page.locator('[data-testid="workspace-row"][data-domain="aladala-law"]').waitFor();
  assert.deepEqual(await page.evaluate(() => [...window.__workspaceRowsSeen]), ['aladala-law']);
});

/** The member's session as the server answers it now, asked from the page (its cookies and headers). */
const serverSession = (page, origin) =>
  page.evaluate(async (base) => {
    const workspace = JSON.parse(localStorage.getItem('workspace'));
    const response = await fetch(`${base}/v2/profile/my-info`, {
      credentials: 'include',
      headers: { fingerprint: localStorage.getItem('tovrin_device_id'), 'x-workspace-id': String(workspace?.id ?? ''), 'x-platform': 'desktop' },
    });
    return (await response.json()).data;
  }, origin);

test('sign-out withdraws this device\'s push token for the member on the server', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en', path: '/auth/login' });
  await signInNewDevice(server, page, OWNER);
  await chooseWorkspace(page, 'aladala-law');
  await page.getByTestId('member-name').waitFor();
  // The push service is outside this machine: the token it would hand out is registered as the
  // account choice registers it.
  const registered = await page.evaluate(async (base) => {
    const workspace = JSON.parse(localStorage.getItem('workspace'));
    const response = await fetch(`${base}/v2/authentication/add-workspace-member-fcm-token`, {
      method: 'POST',
      credentials: 'include',
      headers: { 'content-type': 'application/json', fingerprint: localStorage.getItem('tovrin_device_id'), 'x-workspace-id': String(workspace.id), 'x-platform': 'desktop' },
      body: JSON.stringify({ fcmToken: 'device-push-token-1' }),
    });
    return response.status;
  }, server.origin);
  assert.equal(registered, 200);
  await page.reload();
  await page.getByTestId('member-name').waitFor();
  assert.equal((await serverSession(page, server.origin)).has_fcm, true);

  const withdrawn = page.waitForRequest((request) => request.method() === 'DELETE' && request.url().endsWith('/v2/authentication/delete-workspace-member-fcm-token'));
  await page.getByTestId('rail-tab-logout').click();
  await page.getByTestId('rail-logout').click();
  const request = await withdrawn;
  assert.ok(request.headers()['x-workspace-id'], 'the withdrawal names the workspace of the member');
  await page.waitForURL(/\/auth\/login$/);

  // Signing in again on the same device shows what the server kept.
  await fillLogin(page, OWNER, DEMO_PASSWORD);
  await page.waitForURL(/\/workspaces\/select-account$/);
  await chooseWorkspace(page, 'aladala-law');
  await page.getByTestId('member-name').waitFor();
  assert.equal((await serverSession(page, server.origin)).has_fcm, false);
});
