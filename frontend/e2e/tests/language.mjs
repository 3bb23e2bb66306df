import { assert, test } from '../lib/harness.mjs';
import { openPage } from '../lib/app.mjs';

test('a French system starts in Arabic, right to left', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'fr-FR', path: '/auth/login' });
  await page.getByTestId('login-form').waitFor();
  assert.equal(await page.evaluate(() => navigator.language), 'fr-FR');
  await page.getByText('مرحباً بعودتك').waitFor();
  assert.equal(await page.getAttribute('html', 'dir'), 'rtl');
  assert.equal(await page.getAttribute('html', 'lang'), 'ar');
  assert.match(await page.evaluate(() => document.cookie), /locale=ar/);
  assert.equal(await page.locator('main').getAttribute('dir'), 'rtl');
});

test('an English (United States) system starts in English and keeps "en"', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en-US', path: '/auth/login' });
  await page.getByText('Welcome back').waitFor();
  assert.equal(await page.getAttribute('html', 'dir'), 'ltr');
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  assert.match(await page.evaluate(() => document.cookie), /locale=en/);
});

test('the language switch turns the sign-in view around', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en-US', path: '/auth/login' });
  await page.getByText('Welcome back').waitFor();
  await page.locator('[data-testid="language-switch"]:visible').first().click();
  await page.getByText('مرحباً بعودتك').waitFor();
  assert.equal(await page.getAttribute('html', 'dir'), 'rtl');
  await page.reload();
  await page.getByText('مرحباً بعودتك').waitFor();
});
