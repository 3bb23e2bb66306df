import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { assert, test } from '../lib/harness.mjs';
import { FRONTEND } from '../lib/devserver.mjs';
import { latestMailId, OWNER, DEMO_PASSWORD, fillLogin, openPage, signedInAtChat, waitForMail } from '../lib/app.mjs';

const ARTIFACTS = join(FRONTEND, 'e2e/.artifacts');

test('a signed-in member who opens the sign-in view lands back on the chat route', async ({ server }) => {
  const { page, domain } = await signedInAtChat(server);
  await page.goto(`${server.origin}/auth/login`);
  await page.waitForURL(new RegExp(`/w/${domain}/chat$`));
  await page.goto(`${server.origin}/auth/signup`);
  await page.waitForURL(new RegExp(`/w/${domain}/chat$`));
});

test('an unknown path shows the not-found text, then goes to sign-in', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en', path: '/no/such/page' });
  // The order of events, not their timing: the not-found text is shown while the address is still
  // the unknown one, and only then does the view go to sign-in.
  const seen = [];
  page.on('framenavigated', (frame) => frame === page.mainFrame() && seen.push(`url:${new URL(frame.url()).pathname}`));
  await page.getByText('Page not found - 404').waitFor();
  seen.push(`text:${new URL(page.url()).pathname}`);
  assert.equal(await page.title(), 'Kelvora Chat | Page Not Found');
  await page.waitForURL(/\/auth\/login$/, { timeout: 10_000 });
  assert.deepEqual(seen.filter((entry) => entry !== 'url:/no/such/page'), ['text:/no/such/page', 'url:/auth/login']);
});

test('losing the network for a while warns once it has lasted 4 s, even before the toaster has loaded', async ({ server }) => {
  // Offline straight after the first view: the toaster's own chunk may not be fetched yet, and the
  // warning must still be shown.
  for (const [lang, text] of [
    ['en', 'Unstable network — some content may load slowly'],
    ['ar', 'الشبكة غير مستقرة — قد يتأخر تحميل بعض المحتوى'],
  ]) {
    const { page } = await openPage(server, { lang, path: '/auth/login' });
    await page.getByTestId('login-form').waitFor();
    await page.context().setOffline(true);
    await page.getByText(text).waitFor({ timeout: 8000 });
    mkdirSync(ARTIFACTS, { recursive: true });
    await page.screenshot({ path: join(ARTIFACTS, `network-warning-${lang}.png`) });
    await page.context().setOffline(false);
  }
});

test('asking for a new code starts the countdown and keeps it across a reload', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en', path: '/auth/login' });
  const before = await latestMailId(server, OWNER);
  await fillLogin(page, OWNER, DEMO_PASSWORD);
  await page.waitForURL(/\/auth\/verify-email\?/);
  const first = await waitForMail(server, OWNER, before);
  const resend = page.getByTestId('resend-code');
  assert.equal(await resend.innerText(), 'Resend code');
  await resend.click();
  await page.getByText(/Resend in 0:(59|58)/).waitFor();
  assert.equal(await resend.isDisabled(), true);
  const second = await waitForMail(server, OWNER, Number(first.id));
  assert.notEqual(second.code, first.code);
  const deadline = await page.evaluate((email) => Number(localStorage.getItem(`resend-otp-timer-${email}`)), OWNER);
  assert.ok(deadline > Date.now() + 50_000);
  await page.reload();
  await page.getByText(/Resend in 0:5\d/).waitFor();
  assert.equal(await page.getByTestId('resend-code').isDisabled(), true);
});
