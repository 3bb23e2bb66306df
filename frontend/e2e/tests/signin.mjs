import { assert, test } from '../lib/harness.mjs';
import { chooseWorkspace, fillLogin, MEMBER, NO_OFFICE, openPage, OWNER, signInNewDevice, signedInAtChat } from '../lib/app.mjs';

test('a signed-out visit to the root lands on the sign-in view', async ({ server }) => {
  const { page } = await openPage(server, { path: '/' });
  await page.waitForURL(/\/auth\/login$/);
  await page.getByTestId('login-form').waitFor();
});

test('sign-in on a new device: e-mailed code, chooser, chat route of the chosen workspace', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en', path: '/auth/login' });
  await signInNewDevice(server, page, OWNER);
  await page.getByTestId('workspace-row').first().waitFor();
  const rows = await page.getByTestId('workspace-row').count();
  assert.ok(rows >= 1, 'the chooser lists the owner\'s workspaces');
  const domain = await chooseWorkspace(page);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('workspace') ?? 'null'));
  assert.equal(stored?.domain, domain);
  const name = await page.getByTestId('member-name').innerText();
  assert.ok(name.trim().length > 0, 'the chat view names the signed-in member');
  await page.getByText('Connected').waitFor();
});

test('a wrong password shows the error under the field, nothing else', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en', path: '/auth/login' });
  await fillLogin(page, MEMBER, 'Wrong#2026pass');
  const fieldError = page.locator('[data-testid$="-error"]').first();
  await fieldError.waitFor();
  assert.equal(await fieldError.innerText(), 'Invalid email or password');
  assert.match(page.url(), /\/auth\/login$/);
  assert.equal(await page.getByTestId('form-error').count(), 0);
});

test('a password without a special character is refused before anything is sent', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en', path: '/auth/login' });
  let sent = false;
  page.on('request', (request) => {
    if (request.url().includes('/authentication/signin')) sent = true;
  });
  await fillLogin(page, MEMBER, 'Demo2026pass');
  await page.getByTestId('password-error').waitFor();
  assert.equal(await page.getByTestId('password-error').innerText(), 'Password must contain at least one special character');
  assert.equal(sent, false);
});

test('an ended sign-in (440) on a workspace view loads the sign-in view', async ({ server }) => {
  const { page } = await signedInAtChat(server);
  // End the session on the server behind the client's back.
  const status = await page.evaluate(async (origin) => (await fetch(`${origin}/v2/authentication/signout`, { credentials: 'include' })).status, server.origin);
  assert.equal(status, 200);
  const answered440 = page.waitForResponse((response) => response.status() === 440);
  await page.reload();
  await answered440;
  await page.waitForURL(/\/auth\/login$/);
  await page.getByTestId('login-form').waitFor();
});

test('sign-out forgets the workspace and the next request carries no workspace header', async ({ server }) => {
  const { page } = await signedInAtChat(server);
  const headers = [];
  page.on('request', (request) => {
    if (request.url().startsWith(`${server.origin}/v2/`)) headers.push({ url: request.url(), workspace: request.headers()['x-workspace-id'] });
  });
  // The account menu at the foot of the section rail.
  await page.getByTestId('rail-tab-logout').click();
  await page.getByTestId('rail-logout').click();
  await page.waitForURL(/\/auth\/login$/);
  await page.getByText('You have logged out successfully!').waitFor();
  assert.equal(await page.evaluate(() => localStorage.getItem('workspace')), 'null');
  const cookies = await page.evaluate(() => document.cookie);
  assert.match(cookies, /_ATH_P=-/);
  assert.match(cookies, /showAuthSkeleton=true/);
  const signout = headers.findIndex((entry) => entry.url.includes('/authentication/signout'));
  assert.ok(signout >= 0, 'the sign-out request was sent');
  await page.reload();
  await page.getByTestId('login-form').waitFor();
  const after = headers.slice(signout + 1);
  assert.ok(after.length > 0, 'a request followed the sign-out');
  assert.equal(after[0].workspace, undefined);
});

test('an empty workspaces list offers to create one', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en', path: '/auth/login' });
  await signInNewDevice(server, page, NO_OFFICE);
  const empty = page.getByTestId('workspaces-empty');
  await empty.waitFor();
  assert.match(await empty.innerText(), /There is no work space/);
  assert.equal(await page.getByTestId('workspace-row').count(), 0);
  await empty.getByRole('button', { name: 'Create Workspace' }).waitFor();
});
