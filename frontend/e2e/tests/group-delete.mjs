// Deleting a group from the open conversation's header menu, under the row menu's rule.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { assert, test } from '../lib/harness.mjs';
import { FRONTEND } from '../lib/devserver.mjs';
import { MEMBER, OWNER } from '../lib/app.mjs';
import { api, memberAtChat, openConversation, waitUntil } from './chat-steps.mjs';

async function shot(page, name) {
  const folder = join(FRONTEND, 'e2e/.artifacts');
  mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: join(folder, `${name}.png`) });
}

async function anyGroup(page) {
  const groups = (await api(page, '/chats?type=team')).data;
  assert.ok(groups.length > 0, 'the demo has groups');
  return groups[groups.length - 1];
}

const rowOf = (page, id) => page.locator(`[data-testid="conversation-row"][data-id="${id}"]`);

const WORDS = {
  en: { delete: 'Delete', dialog: /Delete Chat[\s\S]*Are you sure you want to delete this chat\?/, done: 'chat group deleted successfully!' },
  ar: { delete: 'حذف', dialog: /حذف المحادثة[\s\S]*هل أنت متأكد أنك تريد حذف هذه المحادثة؟/, done: 'تم حذف المجموعة بنجاح!' },
};

for (const lang of ['en', 'ar']) test(`group delete (${lang}): the header menu offers Delete to a manager, asks, and the group is gone`, async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER, { lang });
  const group = await anyGroup(page);
  await openConversation(server, page, group.id, 'groups');
  // The row menu offers it under the same rule.
  await rowOf(page, group.id).click({ button: 'right' });
  await page.getByTestId('row-menu').getByRole('menuitem', { name: WORDS[lang].delete }).waitFor();
  await page.keyboard.press('Escape');

  await page.getByTestId('pane-menu').click();
  await page.getByTestId('pane-menu-delete').click();
  const dialog = page.getByTestId('group-delete-dialog');
  await dialog.waitFor();
  assert.match(await dialog.innerText(), WORDS[lang].dialog);
  await shot(page, `group-delete-${lang}`);
  await page.getByTestId('group-delete-confirm').click();
  await dialog.waitFor({ state: 'detached' });
  await page.getByText(WORDS[lang].done).waitFor();
  await rowOf(page, group.id).waitFor({ state: 'detached' });
  await waitUntil('the server forgot the group', async () => (await api(page, `/chats/${group.id}`)).status === false);
  assert.equal(await page.locator(`[data-testid="conversation-pane"][data-conversation-id="${group.id}"]`).count(), 0);
});

test('group delete: a member who may not manage the group finds Delete in neither menu, and the server refuses it', async ({ server }) => {
  const { page } = await memberAtChat(server, MEMBER);
  const group = await anyGroup(page);
  await openConversation(server, page, group.id, 'groups');
  await page.getByTestId('pane-menu').click();
  await page.getByRole('menuitem', { name: 'Copy chat link' }).waitFor();
  assert.equal(await page.getByTestId('pane-menu-delete').count(), 0);
  await page.keyboard.press('Escape');
  await rowOf(page, group.id).click({ button: 'right' });
  await page.getByTestId('row-menu').getByRole('menuitem', { name: 'Copy chat link' }).waitFor();
  assert.equal(await page.getByTestId('row-menu').getByRole('menuitem', { name: 'Delete' }).count(), 0);
  await page.keyboard.press('Escape');
  const refused = await api(page, `/chats/${group.id}`, { method: 'DELETE', body: {} });
  assert.equal(refused.status, false);
  assert.equal(refused.fields[0].code, 'ERZ_0001');
});
