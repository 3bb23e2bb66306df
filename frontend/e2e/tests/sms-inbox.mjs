// The SMS inbox against the devserver's phone simulator: linking a phone by the token of the QR
// code on screen, a court notice arriving live with its sound and counts, moving it between
// categories, a task made from it, and a member who sees only the tasks group.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { assert, test } from '../lib/harness.mjs';
import { FRONTEND } from '../lib/devserver.mjs';
import { MEMBER, OWNER } from '../lib/app.mjs';
import { api, memberAtChat, waitUntil } from './chat-steps.mjs';

const ARTIFACTS = join(FRONTEND, 'e2e/.artifacts');
const shot = async (page, name) => {
  mkdirSync(ARTIFACTS, { recursive: true });
  await page.screenshot({ path: join(ARTIFACTS, `${name}.png`) });
};

async function phone(server, path, body) {
  const response = await fetch(`${server.origin}/__dev/sms/${path}`, { method: 'POST', headers: { 'content-type': 'application/json', origin: server.origin }, body: JSON.stringify(body) });
  const json = await response.json();
  if (!response.ok) throw new Error(`${path}: ${response.status} ${JSON.stringify(json)}`);
  return json.data;
}

const groupRow = (page, id) => page.locator(`[data-testid="sms-group-row"][data-id="${id}"]`);
const countOf = async (page, id) => {
  const badge = groupRow(page, id).getByTestId('badge-count');
  return (await badge.count()) ? Number(await badge.innerText()) : 0;
};
const message = (page, id) => page.locator(`article[data-testid="sms-message"][data-id="${id}"]`);

async function menuItem(page, id, label) {
  await message(page, id).click({ button: 'right' });
  await page.getByTestId('sms-message-menu').getByRole('menuitem', { name: label, exact: true }).click();
}

test('sms inbox: link a phone by its QR token, a court notice arrives live with sound and counts, recategorise it, make a task of it', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER, { lang: 'en' });
  // Start from an office with no phone: every demo phone stops syncing.
  await api(page, '/sms-mobile-link/stop-sync-new-message', { method: 'PATCH', body: { is_native_platform: false } });
  await page.reload();
  await page.getByTestId('rail-tab-sms').click();
  const qr = page.getByTestId('sms-qr');
  await qr.waitFor();
  const token = await qr.getAttribute('data-token');
  assert.ok(token && token.length >= 32, 'the QR code carries the link token');
  await shot(page, 'sms-link-en');

  await phone(server, 'link', { token, deviceId: 'e2e-phone', deviceName: 'Office Android' });
  await page.getByTestId('sms-group-list').waitFor();
  assert.equal(await page.getByTestId('sms-group-row').count(), 4);
  await waitUntil('the phone shows as syncing', async () => (await page.getByTestId('rail-tab-sms').getAttribute('data-health')) === 'green');

  // With the appointments group open, a court notice about a task arrives.
  await groupRow(page, 'appointment-sms-messages').click();
  await page.locator('[data-testid="sms-group-pane"][data-group="appointment-sms-messages"]').waitFor();
  await page.evaluate(() => {
    window.__plays = 0;
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function counted() {
      window.__plays += 1;
      return play.call(this).catch(() => undefined);
    };
  });
  const [allBefore, tasksBefore] = [await countOf(page, 'all-sms-messages'), await countOf(page, 'task-sms-messages')];
  const notice = 'المحكمة العامة بالرياض: يرجى تقديم مذكرة الرد في الدعوى رقم 4410999 خلال مدة خمسة أيام.';
  const sms = await phone(server, 'incoming', { deviceId: 'e2e-phone', from: '+966500001111', name: 'المحكمة العامة', message: notice });
  assert.equal(sms.category, 'TASK', 'the office rules file it under tasks');
  await waitUntil('the counts rise', async () => (await countOf(page, 'all-sms-messages')) === allBefore + 1 && (await countOf(page, 'task-sms-messages')) === tasksBefore + 1);
  await waitUntil('the message sound played', () => page.evaluate(() => window.__plays === 1));

  await groupRow(page, 'all-sms-messages').click();
  await message(page, sms.id).waitFor();
  assert.equal(await message(page, sms.id).getAttribute('data-category'), 'TASK');
  await groupRow(page, 'task-sms-messages').click();
  await message(page, sms.id).waitFor();
  await shot(page, 'sms-inbox-en');

  // Out of its category, then back through the conversion of an unclassified text.
  await menuItem(page, sms.id, 'Remove the category');
  await message(page, sms.id).waitFor({ state: 'detached' });
  await groupRow(page, 'all-sms-messages').click();
  await waitUntil('it is unclassified', async () => (await message(page, sms.id).getAttribute('data-category')) === 'UNCLASSIFIED');
  await menuItem(page, sms.id, 'Convert to task');
  await waitUntil('it is a task again', async () => (await message(page, sms.id).getAttribute('data-category')) === 'TASK');

  // A task made from it opens in its view, and the message now leads to it.
  await menuItem(page, sms.id, 'Create task');
  const form = page.getByTestId('sms-create-form');
  await form.waitFor();
  assert.ok((await page.getByTestId('sms-create-name').inputValue()).includes('4410999'), 'the form starts from the text');
  await page.getByTestId('sms-create-submit').click();
  await form.waitFor({ state: 'detached' });
  // The task view is the office's own (the threads area shows tasks); it names the new task.
  const view = page.getByTestId('task-view');
  await view.waitFor();
  await waitUntil('the task view names the task', async () => (await view.innerText()).includes('4410999'));
  await page.keyboard.press('Escape');
  await page.getByTestId('task-view').waitFor({ state: 'detached' });
  await message(page, sms.id).click({ button: 'right' });
  await page.getByTestId('sms-message-menu').getByRole('menuitem', { name: 'Open related task', exact: true }).waitFor();
  await page.keyboard.press('Escape');
});

test('sms inbox: a member limited to "Tasks" sees only that group, no linking and no device menu (Arabic)', async ({ server }) => {
  const { page } = await memberAtChat(server, MEMBER, { lang: 'ar' });
  const session = (await api(page, '/profile/my-info')).data;
  assert.deepEqual(session.sms_categories, ['TASK']);
  assert.ok(session.sms_is_mobile_linked, 'the office has a phone');
  await page.getByTestId('rail-tab-sms').click();
  await page.getByTestId('sms-group-list').waitFor();
  assert.deepEqual(await page.getByTestId('sms-group-row').evaluateAll((rows) => rows.map((row) => row.dataset.id)), ['task-sms-messages']);
  await page.locator('[data-testid="sms-group-pane"][data-group="task-sms-messages"]').waitFor();
  await page.locator('article[data-testid="sms-message"]').first().waitFor();
  assert.equal(await page.getByTestId('sms-qr-button').count(), 0);
  assert.equal(await page.getByTestId('sms-group-more').count(), 0);
  await page.getByTestId('sms-sync-state').click();
  await page.getByTestId('sms-devices').waitFor();
  assert.equal(await page.getByTestId('sms-device-menu').count(), 0, 'no device menu');
  await page.keyboard.press('Escape');
  const first = page.locator('article[data-testid="sms-message"]').first();
  await first.click({ button: 'right' });
  const labels = await page.getByTestId('sms-message-menu').getByRole('menuitem').allInnerTexts();
  assert.ok(!labels.some((label) => label.includes('ربط جهة الاتصال')), `no contact links: ${labels}`);
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
  await shot(page, 'sms-inbox-member-ar');
});
