// The left side of the chat view against the devserver's demo: sections, categories and their
// drag ordering, mark all read, the list width and the settings dialog.
import { assert, test } from '../lib/harness.mjs';
import { OWNER } from '../lib/app.mjs';
import { api, LEGAL_DOMAIN, memberAtChat, waitUntil } from './chat-steps.mjs';

const listRows = (page) => page.locator('[data-testid="conversation-list"] [data-testid="conversation-row"]');
const rowIds = (page) => listRows(page).evaluateAll((rows) => rows.map((row) => row.getAttribute('data-id')));
const categoryNames = (page) => page.locator('[data-testid="category-name"]').allInnerTexts();

async function showSection(page, section) {
  await page.getByTestId(`rail-tab-${section}`).click();
  await page.locator(`[data-testid="conversation-list"][data-section="${section}"]`).waitFor();
  await page.locator('[data-testid="list-skeleton"]').waitFor({ state: 'detached' });
}

const time = (value) => (value ? Date.parse(value) : NaN);

/** Drags from one element's centre onto another's, in small steps as a hand would. */
async function drag(page, from, to, { offsetY = 0 } = {}) {
  await from.scrollIntoViewIfNeeded();
  await from.hover();
  const start = await from.boundingBox();
  await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2);
  await page.mouse.down();
  await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2 + 8, { steps: 4 });
  const end = await to.boundingBox();
  await page.mouse.move(end.x + end.width / 2, end.y + end.height / 2 + offsetY, { steps: 12 });
  await page.mouse.up();
}

/** Back to the seeded demo, whose owner has unread group, case and private messages, whatever ran before. */
async function resetDemo(server) {
  const response = await fetch(`${server.origin}/__dev/reset`, { method: 'POST', headers: { origin: server.origin } });
  assert.ok(response.ok, `demo reset: ${response.status}`);
}

test('each section lists its own conversations in its order, private ones with the Contacts divider', async ({ server }) => {
  await resetDemo(server);
  const { page } = await memberAtChat(server, OWNER);
  await showSection(page, 'chat');
  const privates = (await api(page, '/chats?is_group=false')).data;
  const dated = privates.filter((item) => !Number.isNaN(time(item.last_message_at))).sort((a, b) => time(b.last_message_at) - time(a.last_message_at));
  const undated = privates.filter((item) => Number.isNaN(time(item.last_message_at)));
  await waitUntil('the private list', async () => (await rowIds(page)).length === privates.length);
  assert.deepEqual(await rowIds(page), [...dated, ...undated].map((item) => String(item.id)));
  const firstContact = [...dated, ...undated].findIndex((item) => !item.last_message);
  assert.equal(await page.getByTestId('contacts-divider').count(), firstContact === -1 ? 0 : 1);

  for (const [section, query] of [
    ['groups', '/chats?is_group=true&type=team'],
    ['cases', '/chats?type=case'],
  ]) {
    await showSection(page, section);
    const expected = (await api(page, query)).data.map((item) => String(item.id));
    assert.ok(expected.length > 0, `the demo has ${section}`);
    await waitUntil(`the ${section} list`, async () => (await rowIds(page)).length === expected.length);
    assert.deepEqual((await rowIds(page)).sort(), [...expected].sort());
  }
  // A legal office calls the third section "Cases"; its spoken name starts with that word.
  assert.equal(await page.getByTestId('section-rail').getByRole('button', { name: /^Cases(\s|$)/ }).getAttribute('data-testid'), 'rail-tab-cases');

  // Arrow keys walk the rows; Enter opens the focused one. (In the private list: the other sections
  // also hold thread rows under their parents, which the arrows reach too.)
  await showSection(page, 'chat');
  const ids = await rowIds(page);
  await listRows(page).first().focus();
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.locator(`[data-testid="conversation-row"][data-id="${ids[1]}"][aria-current="true"]`).waitFor();
  // Opening a conversation hands focus to its pane; back in the list, End reaches the last row.
  await listRows(page).first().focus();
  await page.keyboard.press('End');
  assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('data-id')), ids[ids.length - 1]);

  // A shortcut of an unread private conversation opens it in the Chats section.
  const shortcut = page.getByTestId('unread-shortcut').first();
  const unreadId = await shortcut.getAttribute('data-id');
  await shortcut.click();
  await page.locator('[data-testid="conversation-list"][data-section="chat"]').waitFor();
  await page.locator(`[data-testid="conversation-row"][data-id="${unreadId}"][aria-current="true"]`).waitFor();

  // The row menu copies the conversation's link.
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.origin });
  await page.locator(`[data-testid="conversation-row"][data-id="${unreadId}"]`).click({ button: 'right' });
  await page.getByTestId('copy-chat-link').click();
  await page.getByText('Copied Successfully!').waitFor();
  const link = await page.evaluate(() => navigator.clipboard.readText());
  // The origin follows the build's share-origin setting; the rest names the workspace and the conversation.
  const copied = new URL(link);
  assert.equal(`${copied.pathname}${copied.search}`, `/w/${LEGAL_DOMAIN}/chat?chatId=${unreadId}&chatType=chat`);
});

test('categories are created, renamed and deleted through their dialogs', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER, { lang: 'ar' });
  await showSection(page, 'groups');
  await page.getByTestId('list-title-menu').click();
  await page.getByRole('menuitem', { name: 'إنشاء فئة' }).click();
  const dialog = page.getByTestId('category-dialog');
  await dialog.getByTestId('category-submit').click();
  await dialog.getByText('أدخل اسم الفئة').waitFor();
  await dialog.locator('input[name="name"]').fill('عقود التوريد');
  await dialog.getByTestId('category-submit').click();
  await dialog.waitFor({ state: 'detached' });
  const header = page.locator('[data-testid="category-header"]', { hasText: 'عقود التوريد' });
  await header.waitFor();

  await header.click({ button: 'right' });
  await page.getByRole('menuitem', { name: 'تعديل الفئة' }).click();
  await waitUntil('the stored name in the field', async () => (await dialog.locator('input[name="name"]').inputValue()) === 'عقود التوريد');
  await dialog.locator('input[name="name"]').fill('عقود الموردين');
  await dialog.getByTestId('category-submit').click();
  const renamed = page.locator('[data-testid="category-header"]', { hasText: 'عقود الموردين' });
  await renamed.waitFor();

  await renamed.click({ button: 'right' });
  await page.getByRole('menuitem', { name: 'حذف الفئة' }).click();
  await dialog.getByText('هل أنت متأكد من حذف عقود الموردين؟').waitFor();
  await dialog.getByTestId('category-delete').click();
  await renamed.waitFor({ state: 'detached' });
  const labels = (await api(page, '/chat-labels')).data.map((label) => label.name);
  assert.ok(!labels.includes('عقود الموردين'));
});

test('dragging a category and a group reorders them, and the order survives a reload', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER);
  await showSection(page, 'groups');
  await page.getByTestId('category-header').first().waitFor();
  const before = await categoryNames(page);
  assert.ok(before.length >= 2, 'the demo has at least two categories');

  // The last category onto the first one's slot: it becomes first.
  const headers = page.getByTestId('category-header');
  await drag(page, headers.last().getByTestId('category-drag-handle'), headers.first(), { offsetY: -4 });
  const moved = [before[before.length - 1], ...before.slice(0, -1)];
  await waitUntil('the new category order on screen', async () => JSON.stringify(await categoryNames(page)) === JSON.stringify(moved));
  await waitUntil('the server to store it', async () => {
    const labels = (await api(page, '/chat-labels')).data;
    return JSON.stringify([...labels].sort((a, b) => a.order - b.order).map((label) => label.name)) === JSON.stringify(moved);
  });

  // A group from the first category into the last one.
  const firstCategory = page.getByTestId('category').first();
  const lastCategory = page.getByTestId('category').last();
  const group = firstCategory.getByTestId('group-item').first();
  const groupId = await group.getAttribute('data-id');
  const targetLabel = await lastCategory.getAttribute('data-id');
  await drag(page, group.getByTestId('drag-handle'), lastCategory.getByTestId('category-header'), { offsetY: 30 });
  await lastCategory.locator(`[data-testid="group-item"][data-id="${groupId}"]`).waitFor();

  await page.reload();
  await showSection(page, 'groups');
  await page.getByTestId('category-header').first().waitFor();
  assert.deepEqual(await categoryNames(page), moved);
  await page.getByTestId('category').last().locator(`[data-testid="group-item"][data-id="${groupId}"]`).waitFor();
  const stored = (await api(page, '/chats?is_group=true&type=team')).data.find((item) => String(item.id) === groupId);
  assert.equal(String(stored.chat_label?.id), targetLabel);

  // A category folds away its groups and opens again; the others stay as they are.
  const folded = page.getByTestId('category').last();
  const others = await page.getByTestId('category').first().getByTestId('group-item').count();
  const toggle = folded.getByTestId('category-header').locator('button[aria-expanded]');
  await toggle.click();
  await folded.getByTestId('group-item').first().waitFor({ state: 'detached' });
  assert.equal(await toggle.getAttribute('aria-expanded'), 'false');
  assert.equal(await page.getByTestId('category').first().getByTestId('group-item').count(), others);
  await toggle.click();
  await folded.locator(`[data-testid="group-item"][data-id="${groupId}"]`).waitFor();
  assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
});

test('mark as read on a rail tab clears its badge and its rows, and the server keeps it', async ({ server }) => {
  await resetDemo(server);
  const { page } = await memberAtChat(server, OWNER);
  const tab = (section) => page.getByTestId(`rail-tab-${section}`);
  const unreadGroups = (await api(page, '/chats?is_group=true&type=team')).data.filter((item) => item.unread_count > 0);
  const unreadCases = (await api(page, '/chats?type=case')).data.filter((item) => item.unread_count > 0);
  assert.ok(unreadGroups.length > 0, 'the demo leaves some group messages unread');
  await waitUntil('the groups badge', async () => /\d/.test(await tab('groups').innerText()));

  await tab('groups').click({ button: 'right' });
  await page.getByTestId('mark-read-menu-groups').getByTestId('mark-as-read').click();
  await waitUntil('the badge to go', async () => !/\d/.test(await tab('groups').innerText()));
  await showSection(page, 'groups');
  assert.deepEqual(await listRows(page).evaluateAll((rows) => rows.filter((row) => row.getAttribute('data-unread') !== '0').length), 0);

  await waitUntil('the server to clear the groups', async () => (await api(page, '/chats?is_group=true&type=team')).data.every((item) => !item.unread_count));
  const casesAfter = (await api(page, '/chats?type=case')).data.filter((item) => item.unread_count > 0);
  assert.equal(casesAfter.length, unreadCases.length, 'case conversations are left as they were');
  await page.reload();
  await tab('groups').waitFor();
  assert.ok(!/\d/.test(await tab('groups').innerText()), 'no badge after a reload');
});

test('the list width follows the handle towards its end edge within its bounds and survives a reload', async ({ server }) => {
  // In Arabic the list's end edge is on its left: pulling the handle left widens it.
  const { page } = await memberAtChat(server, OWNER, { lang: 'ar' });
  const list = page.getByTestId('conversation-list');
  const width = async () => Math.round((await list.boundingBox()).width);
  const pull = async (dx) => {
    const box = await page.getByTestId('list-resize-handle').boundingBox();
    const x = box.x + box.width / 2;
    await page.mouse.move(x, box.y + 200);
    await page.mouse.down();
    await page.mouse.move(x + dx, box.y + 200, { steps: 5 });
    await page.mouse.up();
  };
  assert.equal(await width(), 300);
  await pull(-40);
  assert.equal(await width(), 340);
  await pull(-100);
  assert.equal(await width(), 351);
  await pull(400);
  assert.equal(await width(), 183);
  assert.equal(await page.evaluate(() => localStorage.getItem('chatListSize')), '183');
  await page.reload();
  await list.waitFor();
  assert.equal(await width(), 183);
});

test('the settings dialog opens on Appearance, switches the theme, and its account tabs act', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER);
  await page.getByTestId('open-settings').click();
  const dialog = page.getByTestId('settings-dialog');
  await dialog.waitFor();
  assert.equal(await page.getByTestId('settings-tab-appearance').getAttribute('data-state'), 'active');
  assert.equal(await page.getByTestId('settings-section-header').innerText(), 'App Settings');
  await dialog.getByRole('radio', { name: 'Dark' }).click();
  await waitUntil('the dark theme', () => page.evaluate(() => document.documentElement.classList.contains('dark')));
  await page.getByTestId('settings-tab-my-profile').click();
  assert.equal(await page.getByTestId('settings-section-header').innerText(), 'User Settings');
  await page.getByTestId('settings-my-profile').waitFor();
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });

  // The rail's Account menu leads to the same chooser.
  await page.getByTestId('rail-tab-logout').click();
  const menu = page.getByTestId('account-menu');
  assert.deepEqual(await menu.getByRole('menuitem').allInnerTexts(), ['My Accounts', 'Logout']);
  await menu.getByRole('menuitem', { name: 'My Accounts' }).click();
  await page.waitForURL(/\/workspaces\/select-account$/);
  await page.goBack();

  await page.getByTestId('open-settings').click();
  await page.getByTestId('settings-tab-accounts').click();
  await page.waitForURL(/\/workspaces\/select-account$/);
  await page.goBack();
  await page.getByTestId('open-settings').click();
  await page.getByTestId('settings-tab-logout').click();
  await page.waitForURL(/\/auth\/login$/);
  assert.equal(await page.evaluate(() => localStorage.getItem('workspace')), 'null');
});
