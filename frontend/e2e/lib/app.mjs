// Steps that speak the sign-in domain, used by the end-to-end tests.
import { assert } from './harness.mjs';
import { newIsolatedContext } from './browser.mjs';

export const DEMO_PASSWORD = 'Demo#2026pass';
export const OWNER = 'owner@demo.test';
export const MEMBER = 'member@demo.test';
export const NO_OFFICE = 'nooffice@demo.test';

const open = [];

export async function openPage(server, { lang = 'ar', path = '/' } = {}) {
  const browser = await newIsolatedContext({ lang });
  open.push(browser);
  const page = await browser.context.newPage();
  page.setDefaultTimeout(15_000);
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(`${server.origin}${path}`);
  return { page, browser, problems };
}

export async function closeAll() {
  while (open.length) await open.pop().close();
}

export async function outbox(server, email) {
  const response = await fetch(`${server.origin}/__dev/outbox?email=${encodeURIComponent(email)}`);
  const envelope = await response.json();
  return envelope.data ?? [];
}

/** The newest mail to `email` that arrived after `afterId`. */
export async function waitForMail(server, email, afterId = 0) {
  const deadline = Date.now() + 10_000;
  for (;;) {
    const mail = (await outbox(server, email)).find((row) => Number(row.id) > afterId);
    if (mail) return mail;
    if (Date.now() > deadline) throw new Error(`no mail to ${email} arrived`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

export async function latestMailId(server, email) {
  const rows = await outbox(server, email);
  return rows.length ? Number(rows[0].id) : 0;
}

export async function fillLogin(page, email, password) {
  await page.getByTestId('login-form').waitFor();
  await page.locator('input[name="email"]').fill(email);
  await page.locator('input[name="password"]').fill(password);
  await page.locator('[data-testid="login-form"] button[type="submit"]').click();
}

export async function typeCode(page, code) {
  await page.getByTestId('code-input').waitFor();
  await page.locator('[data-testid="code-input"] input').first().click();
  await page.keyboard.type(code);
}

/** Password sign-in on a device the server has not seen: through the e-mailed code. */
export async function signInNewDevice(server, page, email) {
  const before = await latestMailId(server, email);
  await fillLogin(page, email, DEMO_PASSWORD);
  await page.waitForURL(/\/auth\/verify-email\?/);
  const url = new URL(page.url());
  assert.equal(url.searchParams.get('email'), email);
  assert.ok(url.searchParams.get('token'), 'the verification view carries the token');
  const mail = await waitForMail(server, email, before);
  await typeCode(page, String(mail.code));
  await page.waitForURL(/\/workspaces\/select-account$/);
}

export async function chooseWorkspace(page, domain) {
  const rows = page.getByTestId('workspace-row');
  await rows.first().waitFor();
  const row = domain ? page.locator(`[data-testid="workspace-row"][data-domain="${domain}"]`) : rows.first();
  const chosen = await row.getAttribute('data-domain');
  await row.click();
  await page.waitForURL(new RegExp(`/w/${chosen}/chat$`));
  return chosen;
}

export async function signedInAtChat(server, lang = 'en') {
  const { page, browser } = await openPage(server, { lang, path: '/auth/login' });
  await signInNewDevice(server, page, OWNER);
  const domain = await chooseWorkspace(page);
  await page.getByTestId('member-name').waitFor();
  return { page, browser, domain };
}
