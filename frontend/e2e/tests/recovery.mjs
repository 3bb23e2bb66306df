import { assert, test } from '../lib/harness.mjs';
import { DEMO_PASSWORD, fillLogin, latestMailId, MEMBER, openPage, OWNER, signedInAtChat, typeCode, waitForMail } from '../lib/app.mjs';

test('forgot and reset password, then sign in with the new one', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en', path: '/auth/forgot-password' });
  const before = await latestMailId(server, MEMBER);
  await page.locator('input[name="email"]').fill(MEMBER);
  await page.getByRole('button', { name: 'Send me code' }).click();
  await page.waitForURL(/\/auth\/verify-email\?.*callbackUrl=%2Fauth%2Freset-password/);
  const mail = await waitForMail(server, MEMBER, before);
  await typeCode(page, String(mail.code));
  await page.waitForURL(/\/auth\/reset-password\?token=/);
  const fresh = 'Fresh#2027pass';
  await page.locator('input[name="newPassword"]').fill(fresh);
  await page.locator('input[name="confirmPassword"]').fill(fresh);
  const met = await page.locator('[data-testid="password-checklist"] li').evaluateAll((items) => items.map((item) => item.getAttribute('data-met')));
  assert.deepEqual(met, ['true', 'true', 'true', 'true', 'true', 'true']);
  await page.getByRole('button', { name: 'Reset my password' }).click();
  await page.waitForURL(/\/auth\/login$/);
  await fillLogin(page, MEMBER, fresh);
  await page.waitForURL(/\/(auth\/verify-email\?|workspaces\/select-account)/);
});

test('the reset checklist follows what is typed and the confirmation', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en', path: '/auth/reset-password?token=x' });
  await page.locator('input[name="newPassword"]').fill('abcdefgh');
  const lines = page.locator('[data-testid="password-checklist"] li');
  assert.deepEqual(await lines.evaluateAll((items) => items.map((item) => item.getAttribute('data-met'))), ['true', 'true', 'false', 'false', 'false']);
  await page.locator('input[name="confirmPassword"]').fill('abcdefgX');
  await lines.nth(5).waitFor();
  assert.equal(await lines.nth(5).getAttribute('data-met'), 'false');
  await page.locator('input[name="newPassword"]').click();
  await page.getByTestId('confirmPassword-error').waitFor();
});

test('an invitation for a new user ends with a first password', async ({ server }) => {
  const invitee = `new.${Date.now()}@demo.test`;
  const { page: ownerPage } = await signedInAtChat(server);
  const status = await ownerPage.evaluate(async ({ origin, email }) => {
    const workspace = JSON.parse(localStorage.getItem('workspace'));
    const response = await fetch(`${origin}/v2/team/invite`, {
      method: 'POST',
      credentials: 'include',
      headers: { 'content-type': 'application/json', fingerprint: localStorage.getItem('tovrin_device_id'), 'x-workspace-id': String(workspace.id), 'x-platform': 'desktop' },
      body: JSON.stringify({ emails: [email] }),
    });
    return response.status;
  }, { origin: server.origin, email: invitee });
  assert.ok(status >= 200 && status < 300, `the invitation was accepted by the server (${status})`);
  const mail = await waitForMail(server, invitee);
  assert.ok(mail.link, 'the invitation mail carries a link');
  const link = new URL(mail.link);
  const { page } = await openPage(server, { lang: 'en', path: `${link.pathname}${link.search}` });
  await page.waitForURL(/\/auth\/create-password\?token=/);
  await page.getByText('Invitation verified successfully!').waitFor();
  await page.locator('input[name="newPassword"]').fill('Invited#2026pass');
  await page.locator('input[name="confirmPassword"]').fill('Invited#2026pass');
  await page.getByRole('button', { name: 'Create a password' }).click();
  await page.waitForURL(/\/workspaces\/select-account$/);
});

test('an invitation link used twice ends on the sign-in view', async ({ server }) => {
  const invitee = `twice.${Date.now()}@demo.test`;
  const { page: ownerPage } = await signedInAtChat(server);
  await ownerPage.evaluate(async ({ origin, email }) => {
    const workspace = JSON.parse(localStorage.getItem('workspace'));
    await fetch(`${origin}/v2/team/invite`, {
      method: 'POST',
      credentials: 'include',
      headers: { 'content-type': 'application/json', fingerprint: localStorage.getItem('tovrin_device_id'), 'x-workspace-id': String(workspace.id) },
      body: JSON.stringify({ emails: [email] }),
    });
  }, { origin: server.origin, email: invitee });
  const link = new URL((await waitForMail(server, invitee)).link);
  const first = await openPage(server, { lang: 'en', path: `${link.pathname}${link.search}` });
  await first.page.waitForURL(/\/auth\/create-password/);
  const second = await openPage(server, { lang: 'en', path: `${link.pathname}${link.search}` });
  // A 409 goes straight on to sign-in; the error toast stays on screen across the move.
  await second.page.waitForURL(/\/auth\/login$/);
  await second.page.locator('[data-sonner-toast][data-type="error"]').waitFor();
});

test('the Google stand-in signs in through its pop-up', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en', path: '/auth/login' });
  await page.waitForFunction(() => Boolean(window.google?.accounts?.oauth2));
  const popupOpened = page.context().waitForEvent('page');
  await page.getByTestId('google-button').click();
  const popup = await popupOpened;
  await popup.waitForLoadState();
  await popup.locator(`button[data-email="${OWNER}"]`).click();
  await page.waitForURL(/\/(auth\/verify-email\?|workspaces\/select-account)/);
  if (page.url().includes('/auth/verify-email')) {
    assert.equal(new URL(page.url()).searchParams.get('email'), OWNER);
    const mail = await waitForMail(server, OWNER);
    await typeCode(page, String(mail.code));
    await page.waitForURL(/\/workspaces\/select-account$/);
  }
  assert.equal(await page.evaluate(() => document.cookie.includes('_ATH_P=mwc')), true);
  void DEMO_PASSWORD;
});
