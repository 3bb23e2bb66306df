// Where the client finds its service, and the session's requests on the sign-in paths.
import { assert, test } from '../lib/harness.mjs';
import { chooseWorkspace, openPage, OWNER, signInNewDevice, waitForMail } from '../lib/app.mjs';
import { freePort, startDevserver } from '../lib/devserver.mjs';

const MY_INFO = '/v2/profile/my-info';

/** The same client build served by a second devserver on another port than the one it was built for. */
async function withOtherPort(server, run) {
  const other = await startDevserver({ binary: server.binary, port: await freePort(), clientDir: server.clientDir });
  try {
    await run(other);
  } finally {
    await other.stop();
  }
}

test('served client: a devserver on another port than the build named is the one the page talks to', async ({ server }) => {
  await withOtherPort(server, async (other) => {
    assert.notEqual(other.origin, server.origin);
    const { page } = await openPage(other, { lang: 'en', path: '/auth/login' });
    const elsewhere = [];
    page.on('request', (request) => {
      const origin = new URL(request.url()).origin;
      if (origin !== other.origin && request.url().startsWith('http')) elsewhere.push(request.url());
    });
    const sockets = [];
    page.on('websocket', (socket) => sockets.push(socket.url()));
    await signInNewDevice(other, page, OWNER);
    const socketOpened = page.waitForEvent('websocket');
    await chooseWorkspace(page);
    await page.getByTestId('member-name').waitFor();
    await socketOpened;
    assert.ok(sockets.length > 0 && sockets.every((url) => url.startsWith(other.origin.replace('http', 'ws'))), `the socket goes to the serving origin: ${sockets}`);
    assert.deepEqual(elsewhere, []);
  });
});

test('served client: an unreachable service shows the network error state, and Retry recovers', async ({ server }) => {
  await withOtherPort(server, async (other) => {
    const { page } = await openPage(other, { lang: 'en', path: '/auth/login' });
    await page.getByTestId('login-form').waitFor();
    let failed = 0;
    let allFailed;
    const gaveUp = new Promise((resolve) => (allFailed = resolve));
    page.on('requestfailed', (request) => {
      if (new URL(request.url()).pathname !== MY_INFO) return;
      failed += 1;
      // the request and its three retries
      if (failed === 4) allFailed();
    });
    await other.halt();
    // The network coming back asks for the session again; with the service gone it gets no answer.
    await page.context().setOffline(true);
    await page.context().setOffline(false);
    await gaveUp;
    await page.locator('header a[href="/"]').first().click();
    const screen = page.getByTestId('session-error');
    await screen.waitFor();
    assert.equal(await screen.getAttribute('data-kind'), 'network');
    const text = await page.locator('#session-error-text').innerText();
    assert.equal(text, "Can't reach the server. Check your connection and try again.");
    assert.doesNotMatch(await screen.innerText(), /Internal server error/i);
    await other.resume();
    await screen.getByRole('button', { name: 'Retry' }).click();
    await page.waitForURL(/\/auth\/login$/);
  });
});

test('session: views mounted while the session is in an error state ask for it no more; the network coming back does', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en', path: '/auth/login' });
  // Nothing of the first load may still be on its way when counting starts.
  await page.waitForLoadState('networkidle');
  const asked = [];
  page.on('request', (request) => {
    if (new URL(request.url()).pathname === MY_INFO) asked.push(request.url());
  });
  // Counted from a fresh load: the one session request of the page, answered 440 (signed out),
  // which is an error state.
  const first = page.waitForResponse((response) => new URL(response.url()).pathname === MY_INFO);
  await page.reload();
  assert.equal((await first).status(), 440);
  await page.getByTestId('login-form').waitFor();
  await page.getByRole('link', { name: 'Forgot your password?' }).click();
  await page.waitForURL(/\/auth\/forgot-password$/);
  await page.getByRole('link', { name: 'or sign in' }).click();
  await page.waitForURL(/\/auth\/login$/);
  await page.getByRole('link', { name: 'Forgot your password?' }).click();
  await page.waitForURL(/\/auth\/forgot-password$/);
  await page.goBack();
  await page.getByTestId('login-form').waitFor();
  // The not-found view reads the session too; it mounts inside the page (no new document).
  await page.evaluate(() => {
    history.pushState({}, '', '/no/such/page');
    dispatchEvent(new PopStateEvent('popstate'));
  });
  await page.getByText('Page not found - 404').waitFor();
  await page.waitForURL(/\/auth\/login$/);
  await page.getByTestId('login-form').waitFor();
  assert.equal(asked.length, 1, `no session request from mounting views: ${asked.length - 1}`);
  const answered = page.waitForResponse((response) => new URL(response.url()).pathname === MY_INFO);
  await page.context().setOffline(true);
  await page.context().setOffline(false);
  await answered;
  assert.equal(asked.length, 2);
});

test('first password: straight to the chooser with one session request, never through sign-in', async ({ server }) => {
  const invitee = `first.${Date.now()}@demo.test`;
  const owner = await openPage(server, { lang: 'en', path: '/auth/login' });
  await signInNewDevice(server, owner.page, OWNER);
  await chooseWorkspace(owner.page);
  const status = await owner.page.evaluate(async ({ origin, email }) => {
    const workspace = JSON.parse(localStorage.getItem('workspace'));
    const response = await fetch(`${origin}/v2/team/invite`, {
      method: 'POST',
      credentials: 'include',
      headers: { 'content-type': 'application/json', fingerprint: localStorage.getItem('tovrin_device_id'), 'x-workspace-id': String(workspace.id), 'x-platform': 'desktop' },
      body: JSON.stringify({ emails: [email] }),
    });
    return response.status;
  }, { origin: server.origin, email: invitee });
  assert.ok(status >= 200 && status < 300);
  const link = new URL((await waitForMail(server, invitee)).link);
  const { page } = await openPage(server, { lang: 'en', path: `${link.pathname}${link.search}` });
  await page.waitForURL(/\/auth\/create-password\?token=/);
  await page.locator('input[name="newPassword"]').fill('Invited#2026pass');
  await page.locator('input[name="confirmPassword"]').fill('Invited#2026pass');
  const visited = [];
  page.on('framenavigated', (frame) => frame === page.mainFrame() && visited.push(new URL(frame.url()).pathname));
  // Client-side moves do not navigate the frame; watch the address from inside the page as well.
  await page.evaluate(() => {
    window.__paths = [];
    const note = () => window.__paths.push(location.pathname);
    for (const name of ['pushState', 'replaceState']) {
      const original = history[name].bind(history);
      history[name] = (...args) => (original(...args), note());
    }
  });
  const asked = [];
  page.on('request', (request) => {
    if (new URL(request.url()).pathname === MY_INFO) asked.push(request.url());
  });
  await page.getByRole('button', { name: 'Create a password' }).click();
  await page.waitForURL(/\/workspaces\/select-account$/);
  await page.getByTestId('workspace-row').first().waitFor();
  const paths = [...visited, ...(await page.evaluate(() => window.__paths))];
  assert.ok(!paths.includes('/auth/login'), `never on the sign-in view: ${paths.join(' → ')}`);
  assert.equal(asked.length, 1, `one session request, not ${asked.length}`);
});
