// The profile page against the devserver: account data reaching the user bar and other
// members, the password, and leave requests through their whole life.
import { assert, test } from '../lib/harness.mjs';
import { DEMO_PASSWORD, OWNER, fillLogin, latestMailId, openPage, typeCode, waitForMail, chooseWorkspace } from '../lib/app.mjs';
import { api, LEGAL_DOMAIN, memberAtChat, openConversation, waitUntil } from './chat-steps.mjs';

async function resetDemo(server) {
  const response = await fetch(`${server.origin}/__dev/reset`, { method: 'POST', headers: { origin: server.origin } });
  assert.ok(response.ok, `demo reset: ${response.status}`);
}

/** Signs in with the given password on a new device, through the e-mailed code, to the legal office's chat. */
async function signInWith(server, email, password, lang = 'en') {
  const { page } = await openPage(server, { lang, path: '/auth/login' });
  const before = await latestMailId(server, email);
  await fillLogin(page, email, password);
  await page.waitForURL(/\/auth\/verify-email\?/);
  const mail = await waitForMail(server, email, before);
  await typeCode(page, String(mail.code));
  await page.waitForURL(/\/workspaces\/select-account$/);
  await chooseWorkspace(page, LEGAL_DOMAIN);
  await page.getByTestId('chat-view').waitFor();
  return page;
}

async function openProfile(page) {
  await page.getByTestId('rail-tab-profile').click();
  await page.waitForURL(new RegExp(`/w/${LEGAL_DOMAIN}/profile$`));
  await page.getByTestId('profile-page').waitFor();
}

test('profile: a new name shows in the user bar and in another member\'s timeline', async ({ server }) => {
  await resetDemo(server);
  try {
    const { page } = await memberAtChat(server, 'abdullah@demo.test');
    await openProfile(page);
    const form = page.getByTestId('profile-account-form');
    const name = form.locator('input[name="name"]');
    assert.equal(await name.inputValue(), 'عبدالله الدوسري');
    // A name left empty is refused before anything is sent.
    await name.fill('');
    await page.getByTestId('profile-save').click();
    await page.getByTestId('name-error').getByText('This field is required').waitFor();
    await name.fill('Abdullah Aldossary');
    await page.getByTestId('profile-save').click();
    await page.getByText('Profile edited successfully!').waitFor();
    await page.getByTestId('profile-name').getByText('Abdullah Aldossary').waitFor();

    await page.getByTestId('profile-back').click();
    await page.waitForURL(new RegExp(`/w/${LEGAL_DOMAIN}/chat`));
    await page.getByTestId('user-bar-name').getByText('Abdullah Aldossary').waitFor();

    const owner = await signInWith(server, OWNER, DEMO_PASSWORD);
    const cases = (await api(owner, '/chats?type=case')).data;
    const shared = cases.find((chat) => chat.name === 'نزاع عقد إيجار تجاري');
    assert.ok(shared, 'the case conversation abdullah writes in');
    await openConversation(server, owner, shared.id, 'cases');
    await owner.locator('[data-testid="message-timeline"]').getByText('Abdullah Aldossary').first().waitFor();
  } finally {
    await resetDemo(server);
  }
});

test('profile: a taken e-mail shows on its field, and the language applies at once', async ({ server }) => {
  await resetDemo(server);
  try {
    const { page } = await memberAtChat(server, 'faisal@demo.test');
    await openProfile(page);
    const form = page.getByTestId('profile-account-form');
    await form.locator('input[name="email"]').fill(OWNER);
    await page.getByTestId('profile-save').click();
    await page.getByTestId('email-error').waitFor();
    await form.locator('input[name="email"]').fill('faisal@demo.test');
    await page.getByTestId('profile-language').selectOption('ar');
    await page.getByTestId('profile-calendar').selectOption('Gregorian');
    await page.getByTestId('profile-save').click();
    // The notice is written before the language changes.
    await page.getByText('Profile edited successfully!').waitFor();
    await waitUntil('the interface to turn Arabic', async () => (await page.evaluate(() => document.documentElement.dir)) === 'rtl');
    assert.equal(await page.evaluate(() => localStorage.getItem('calendarType')?.replaceAll('"', '')), 'Gregorian');
    assert.equal((await api(page, '/profile')).data.native_language, 'ar');
  } finally {
    await resetDemo(server);
  }
});

test('profile: the password changes only with the right current one, and signs in after', async ({ server }) => {
  await resetDemo(server);
  const next = 'Newer#2026pass';
  try {
    const { page } = await memberAtChat(server, 'faisal@demo.test');
    await openProfile(page);
    await page.getByTestId('profile-tab-password').click();
    const form = page.getByTestId('profile-password-form');
    const fill = async (old, fresh, confirm) => {
      await form.locator('input[name="oldPassword"]').fill(old);
      await form.locator('input[name="newPassword"]').fill(fresh);
      await form.locator('input[name="confirmPassword"]').fill(confirm);
      await page.getByTestId('profile-password-save').click();
    };
    await fill(DEMO_PASSWORD, next, `${next}x`);
    await page.getByTestId('confirmPassword-error').getByText("Passwords don't match").waitFor();
    await fill('Wrong#2026pass', next, next);
    await page.getByTestId('oldPassword-error').waitFor();
    await fill(DEMO_PASSWORD, next, next);
    await page.getByText('Password changed successfully!').waitFor();
    assert.equal(await form.locator('input[name="newPassword"]').inputValue(), '', 'the form is cleared');

    const again = await signInWith(server, 'faisal@demo.test', next);
    await again.getByTestId('user-bar-name').waitFor();
  } finally {
    await resetDemo(server);
  }
});

test('profile: a leave request is created, blocks a second while pending, is approved and ended with Return to Work', async ({ server }) => {
  await resetDemo(server);
  try {
    const { page } = await memberAtChat(server, 'abdullah@demo.test');
    // The decision reaches the page over the realtime connection.
    await page.locator('[data-testid="realtime-state"] .bg-emerald-500').waitFor({ timeout: 15_000 });
    await openProfile(page);
    await page.getByTestId('profile-tab-leave').click();
    await page.getByTestId('leave-empty').waitFor();
    assert.equal(await page.getByTestId('leave-return').count(), 0, 'no Return to Work without an open leave');

    await page.getByTestId('leave-create').click();
    await page.getByTestId('leave-reason').fill('Family matter');
    await page.getByTestId('leave-submit').click();
    await page.getByText('Leave request created successfully!').waitFor();
    await page.getByTestId('create-leave-dialog').waitFor({ state: 'detached' });
    const row = page.getByTestId('leave-row').first();
    await row.getByText('Family matter').waitFor();
    await row.getByTestId('leave-status').getByText('Pending').waitFor();
    await waitUntil('Create New Request to be disabled', () => page.getByTestId('leave-create').isDisabled());

    // The platform refuses a second one as well.
    const refused = await api(page, '/leave-requests', { method: 'POST', body: {} });
    assert.equal(refused.fields?.[0]?.code, 'ERLR_0005');

    const mine = (await api(page, '/leave-requests?page=1&perPage=10')).data;
    const decided = await fetch(`${server.origin}/__dev/leave-requests/${mine[0].id}/decide`, {
      method: 'POST',
      headers: { origin: server.origin, 'content-type': 'application/json' },
      body: JSON.stringify({ status: 'approved' }),
    });
    assert.ok(decided.ok, `decide: ${decided.status} ${await decided.text()}`);
    // The realtime mutation event reloads the list without a page reload.
    await row.getByTestId('leave-status').getByText('Approved').waitFor();
    assert.equal(await page.getByTestId('leave-create').isDisabled(), false);

    await page.getByTestId('leave-return').click();
    await page.getByTestId('return-dialog').getByText('Are you sure you want to mark your leave as completed?', { exact: false }).waitFor();
    await page.getByTestId('return-dialog-confirm').click();
    await page.getByText('Return from leave processed successfully!').waitFor();
    await page.getByTestId('leave-return').waitFor({ state: 'detached' });
    const after = (await api(page, '/leave-requests?page=1&perPage=10')).data[0];
    assert.ok(after.return_date, 'the platform recorded the return');
  } finally {
    await resetDemo(server);
  }
});

test('profile: deleting the account asks first and ends at the sign-in page', async ({ server }) => {
  await resetDemo(server);
  try {
    const { page } = await memberAtChat(server, 'reem@demo.test', { lang: 'ar' });
    await openProfile(page);
    await page.getByTestId('profile-delete').click();
    await page.getByTestId('delete-dialog').getByText('هل أنت متأكد من حذف حسابك نهائيًا؟', { exact: false }).waitFor();
    await page.getByTestId('delete-dialog').getByRole('button', { name: 'إلغاء' }).click();
    await page.getByTestId('delete-dialog').waitFor({ state: 'detached' });
    await page.getByTestId('profile-delete').click();
    await page.getByTestId('delete-dialog-confirm').click();
    await page.waitForURL(/\/auth\/login$/);
    assert.equal(JSON.parse((await page.evaluate(() => localStorage.getItem('workspace'))) ?? 'null'), null);
  } finally {
    await resetDemo(server);
  }
});
