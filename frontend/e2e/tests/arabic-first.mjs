// The interface as natural in Arabic as in English: overlays in the interface's direction, one
// calendar and clock across list and timeline, the language switch in the settings dialog, the
// address that follows the open conversation, and where a conversation opens.
import { assert, test } from '../lib/harness.mjs';
import { OWNER } from '../lib/app.mjs';
import { api, memberAtChat, rows, session, waitUntil } from './chat-steps.mjs';

const listRows = (page) => page.locator('[data-testid="conversation-list"] [data-testid="conversation-row"]');
const listRow = (page, id) => page.locator(`[data-testid="conversation-list"] [data-testid="conversation-row"][data-id="${id}"]`);
const pane = (page, id) => page.locator(`[data-testid="conversation-pane"][data-conversation-id="${id}"]`);

async function showSection(page, section) {
  await page.getByTestId(`rail-tab-${section}`).click();
  await page.locator(`[data-testid="conversation-list"][data-section="${section}"]`).waitFor();
  await page.locator('[data-testid="list-skeleton"]').waitFor({ state: 'detached' });
}

/** Whether the element is wholly inside the timeline's scroll area. */
const inTimelineView = (locator) =>
  locator.evaluate((element) => {
    const scroller = element.closest('[data-virtuoso-scroller]');
    if (!scroller) return false;
    const box = element.getBoundingClientRect();
    const view = scroller.getBoundingClientRect();
    return box.height > 0 && box.top >= view.top - 1 && box.bottom <= view.bottom + 1;
  });

const urlParams = (page) => new URL(page.url()).searchParams;

test('Arabic-first: overlays take the interface direction: menus, the settings dialog and its tabs, Arabic and English', async ({ server }) => {
  for (const [lang, dir] of [
    ['ar', 'rtl'],
    ['en', 'ltr'],
  ]) {
    const { page } = await memberAtChat(server, OWNER, { lang });
    await showSection(page, 'groups');
    const first = listRows(page).first();
    await first.click({ button: 'right' });
    const rowMenu = page.getByTestId('row-menu');
    await rowMenu.waitFor();
    assert.equal(await rowMenu.getAttribute('dir'), dir, `row menu in ${lang}`);
    await page.keyboard.press('Escape');
    await rowMenu.waitFor({ state: 'detached' });

    await first.click();
    await page.getByTestId('pane-menu').click();
    const more = page.locator('[role="menu"]');
    await more.waitFor();
    assert.equal(await more.getAttribute('dir'), dir, `"More actions" in ${lang}`);
    await page.keyboard.press('Escape');

    await page.getByTestId('rail-tab-logout').click();
    const account = page.getByTestId('account-menu');
    await account.waitFor();
    assert.equal(await account.getAttribute('dir'), dir, `account menu in ${lang}`);
    await page.keyboard.press('Escape');

    await page.getByTestId('open-settings').click();
    const dialog = page.getByTestId('settings-dialog');
    await dialog.waitFor();
    assert.equal(await dialog.locator('[role="tablist"]').first().evaluate((element) => getComputedStyle(element).direction), dir);
    assert.equal(await dialog.locator('[data-orientation="vertical"][dir]').first().getAttribute('dir'), dir, `settings tabs in ${lang}`);
    // The tab list sits at the start side, the close button at the end side.
    const tabs = await page.getByTestId('settings-tab-appearance').boundingBox();
    const close = await dialog.getByRole('button', { name: lang === 'ar' ? 'إغلاق الإعدادات' : 'Close settings' }).boundingBox();
    assert.equal(tabs.x > close.x, dir === 'rtl', `tabs and close button in ${lang}`);
    await page.keyboard.press('Escape');
  }
});

test('Arabic-first: one calendar and one clock: list row, day separator and message time agree, and follow the calendar setting', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER, { lang: 'ar' });
  const groups = (await api(page, '/chats?is_group=true&type=team')).data ?? [];
  const group = groups.find((item) => item.last_message?.message_type === 'text');
  assert.ok(group, 'the demo has a group whose newest message a member wrote');
  const id = String(group.id);
  await showSection(page, 'groups');

  const check = async (calendar) => {
    await pane(page, id).waitFor();
    const newest = rows(page).last();
    await waitUntil('the newest message at the bottom', async () => (await newest.getAttribute('data-message-id')) === String(group.last_message.id));
    const rowFull = await listRow(page, id).getByTestId('row-time').getAttribute('title');
    const messageFull = await newest.getByTestId('message-time').getAttribute('title');
    const messageTime = (await newest.getByTestId('message-time').textContent()).trim();
    // The same message: the same day, date and time in the list and in the timeline.
    assert.equal(rowFull, messageFull);
    // Under its separator a message shows its time only, in the one clock format.
    assert.match(messageTime, /^\d{2}:\d{2} [صم]$/);
    assert.ok(rowFull.endsWith(`، ${messageTime}`), `"${rowFull}" ends with the time "${messageTime}"`);
    // A separator on screen names the day of the message under it, in the same calendar.
    const withSeparator = rows(page).filter({ has: page.getByTestId('day-separator') });
    await waitUntil('a day separator on screen', async () => {
      if (await withSeparator.count()) return true;
      // A wheel first, as a person scrolls: it ends the view's hold on its landing place.
      await page.locator('[data-testid="message-timeline"] [data-virtuoso-scroller]').evaluate((element) => {
        element.dispatchEvent(new WheelEvent('wheel', { bubbles: true, cancelable: true, deltaY: -120 }));
        element.scrollBy(0, -400);
      });
      return false;
    });
    const first = withSeparator.last();
    const separator = (await first.getByTestId('day-separator').textContent()).trim();
    const under = await first.locator('[data-testid="message-time"], time').first().getAttribute('title');
    assert.ok(under.startsWith(`${separator}، `), `"${under}" starts with the separator "${separator}"`);
    assert.match(separator, calendar === 'Hijri' ? / \(\d{1,2}\) 14\d\d$/ : / \(\d{1,2}\) 20\d\d$/);
  };

  await listRow(page, id).click();
  await check('Hijri');
  await page.evaluate(() => localStorage.setItem('calendarType', JSON.stringify('Gregorian')));
  await page.reload();
  await check('Gregorian');
});

test('Arabic-first: the language switch in Appearance applies at once, stays after a reload, and can follow the system', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER, { lang: 'fr-FR' });
  assert.equal(await page.getAttribute('html', 'dir'), 'rtl');
  await page.getByTestId('open-settings').click();
  const dialog = page.getByTestId('settings-dialog');
  const switcher = dialog.getByTestId('language-switch');
  await switcher.locator('[data-value="en"]').click();
  // At once, without a reload: texts, direction and the dialog itself.
  await waitUntil('English texts', async () => (await page.getByTestId('settings-section-header').innerText()) === 'App Settings');
  assert.equal(await page.getAttribute('html', 'dir'), 'ltr');
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  assert.equal(await page.getByTestId('chat-view').getAttribute('dir'), 'ltr');
  assert.equal(await switcher.locator('[data-value="en"]').getAttribute('aria-checked'), 'true');
  assert.match(await page.evaluate(() => document.cookie), /locale=en/);

  await page.reload();
  await page.getByTestId('chat-view').waitFor();
  assert.equal(await page.getAttribute('html', 'lang'), 'en');

  // Following the system: this browser speaks French, so Arabic, and later starts follow it too.
  await page.getByTestId('open-settings').click();
  await page.getByTestId('language-switch').locator('[data-value="system"]').click();
  await waitUntil('Arabic', async () => (await page.getAttribute('html', 'lang')) === 'ar');
  assert.equal(await page.getAttribute('html', 'dir'), 'rtl');
  await page.reload();
  await page.getByTestId('chat-view').waitFor();
  assert.equal(await page.getAttribute('html', 'lang'), 'ar');
  await page.getByTestId('open-settings').click();
  assert.equal(await page.getByTestId('language-switch').locator('[data-value="system"]').getAttribute('aria-checked'), 'true');
});

test('Arabic-first: the address follows the open conversation: reload, a copied address and Back show the same one', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER, { lang: 'en' });
  await showSection(page, 'groups');
  const [firstId, secondId] = await listRows(page).evaluateAll((items) => items.slice(0, 2).map((item) => item.getAttribute('data-id')));
  await listRow(page, firstId).click();
  await waitUntil('the first conversation in the address', () => urlParams(page).get('chatId') === firstId);
  assert.equal(urlParams(page).get('chatType'), 'groups');
  await listRow(page, secondId).click();
  await waitUntil('the second conversation in the address', () => urlParams(page).get('chatId') === secondId);

  await page.reload();
  await pane(page, secondId).waitFor();
  assert.equal(await listRow(page, secondId).getAttribute('aria-current'), 'true');

  await page.goBack();
  await pane(page, firstId).waitFor();
  assert.equal(urlParams(page).get('chatId'), firstId);

  // The address as another member's browser would open it.
  const copied = page.url();
  const other = await memberAtChat(server, OWNER, { lang: 'ar' });
  await other.page.goto(copied);
  await pane(other.page, firstId).waitFor();
});

test('Arabic-first: opening a conversation lands on "New messages" when unread, on the newest message once read', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER, { lang: 'ar' });
  const me = String((await session(page)).member_id);
  await showSection(page, 'groups');
  const ids = await listRows(page).evaluateAll((items) => items.map((item) => item.getAttribute('data-id')));
  const [id, ...others] = ids;
  // Pictures that arrive after the landing (a slow network) must not push the view off its place.
  const slowImages = /\.(png|jpe?g|webp|gif)(\?|$)/i;
  await page.route(slowImages, async (route) => {
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await route.continue();
  });
  // Read it all, then others write while the member is away.
  await listRow(page, id).click();
  await pane(page, id).waitFor();
  await rows(page).last().waitFor();
  await waitUntil('the pictures in view loaded', () => page.locator('[data-testid="message-timeline"] img').evaluateAll((images) => images.length > 0 && images.every((image) => image.complete)));
  await waitUntil('the newest message in view after the pictures', () => inTimelineView(rows(page).last()));
  await page.unroute(slowImages);
  await waitUntil('read', async () => (await listRow(page, id).getAttribute('data-unread')) === '0');
  for (let attempt = 0; ; attempt += 1) {
    const response = await fetch(`${server.origin}/__dev/generate-messages`, { method: 'POST', headers: { origin: server.origin, 'content-type': 'application/json' }, body: JSON.stringify({ chatId: id, count: 12 }) });
    assert.ok(response.ok, `generating messages: ${response.status}`);
    const newest = (await api(page, `/chats/${id}/messages/cursor?direction=up`)).data[0];
    if (String(newest.sender_id) !== me) break;
    assert.ok(attempt < 5, 'someone else wrote the newest message');
  }
  await page.goto(`${server.origin}/w/${new URL(page.url()).pathname.split('/')[2]}/chat?chatType=groups`);
  await listRow(page, id).waitFor();

  await listRow(page, id).click();
  const divider = page.getByTestId('new-messages-divider');
  await divider.waitFor();
  await waitUntil('the divider in view', () => inTimelineView(divider));

  // Later openings: everything is read now, so the newest message is in view.
  for (const other of others.slice(0, 2)) {
    await listRow(page, other).click();
    await pane(page, other).waitFor();
    await listRow(page, id).click();
    await pane(page, id).waitFor();
    await rows(page).last().waitFor();
    await waitUntil('the newest message in view', () => inTimelineView(rows(page).last()));
  }
});

test('Arabic-first: every accessible name of the rail, list, timeline and composer is Arabic in the Arabic interface', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER, { lang: 'ar' });
  await showSection(page, 'groups');
  await listRows(page).first().click();
  await rows(page).first().waitFor();
  await page.getByTestId('composer').waitFor();
  const untranslated = await page.evaluate(() => {
    // What members wrote (names of people and conversations) keeps its own language.
    const written = new Set(
      [...document.querySelectorAll('[data-testid="conversation-title"], [data-testid="pane-title"], [data-testid="user-bar-name"], [data-testid="category-name"]')].map((element) => element.textContent?.trim()),
    );
    const names = [];
    for (const element of document.querySelectorAll('[aria-label], [title], [aria-roledescription], [placeholder], [aria-placeholder]')) {
      for (const attribute of ['aria-label', 'title', 'aria-roledescription', 'placeholder', 'aria-placeholder']) {
        const value = element.getAttribute(attribute)?.trim();
        if (value) names.push(value);
      }
    }
    for (const element of document.querySelectorAll('[aria-labelledby]')) {
      const value = element
        .getAttribute('aria-labelledby')
        .split(/\s+/)
        .map((id) => document.getElementById(id)?.textContent?.trim() ?? '')
        .join(' ')
        .trim();
      if (value) names.push(value);
    }
    return [...new Set(names)].filter((name) => /[A-Za-z]{2,}/.test(name.replace(/Alt\+T/g, '')) && !/[\u0600-\u06FF]/.test(name) && !written.has(name));
  });
  assert.deepEqual(untranslated, []);
});

test('Arabic-first: dragging a group with the keyboard is announced in Arabic, naming the group and where it would go', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER, { lang: 'ar' });
  await showSection(page, 'groups');
  const item = page.getByTestId('group-item').first();
  const title = (await item.getByTestId('conversation-title').textContent()).trim();
  const live = page.locator('[id^="DndLiveRegion"]');
  const said = () => live.textContent();
  await item.getByTestId('drag-handle').focus();
  await page.keyboard.press('Space');
  // The pick-up is announced, then at once where the group is over.
  await waitUntil('the pick-up announcement', async () => new RegExp(`(تم التقاط ${title}|${title}، (قبل|في نهاية))`).test(await said()));
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await waitUntil('the place announcement', async () => /(قبل|في نهاية) /.test(await said()));
  await page.keyboard.press('Escape');
  await waitUntil('the cancel announcement', async () => (await said()).includes(`أُلغي نقل ${title}`));
  // Names are what members wrote; everything else is Arabic.
  assert.doesNotMatch((await said()).split(title).join(''), /[A-Za-z]{3,}/, 'no English left in the announcements');
});
