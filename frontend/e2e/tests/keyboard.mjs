// The whole working path by keyboard alone: no click, no pointer, only keys.
import { assert, test } from '../lib/harness.mjs';
import { OWNER, latestMailId, openPage, waitForMail } from '../lib/app.mjs';
import { api, cursorPages, freshDemo, LEGAL_DOMAIN, row, waitUntil } from './chat-steps.mjs';

const focusedMatches = (page, selector) => page.evaluate((css) => !!document.activeElement?.matches(css), selector);

/** Tab (or Shift+Tab) until the focused element matches; fails when it never comes. */
async function tabTo(page, selector, { back = false, limit = 120 } = {}) {
  for (let i = 0; i < limit; i += 1) {
    if (await focusedMatches(page, selector)) return;
    await page.keyboard.press(back ? 'Shift+Tab' : 'Tab');
  }
  const at = await page.evaluate(() => document.activeElement?.outerHTML.slice(0, 160));
  assert.fail(`Tab never reached ${selector}; focus is on ${at}`);
}

/** Presses `key` until the focused element matches. */
async function pressUntil(page, key, selector, limit = 80) {
  for (let i = 0; i < limit; i += 1) {
    if (await focusedMatches(page, selector)) return;
    await page.keyboard.press(key);
  }
  assert.fail(`${key} never reached ${selector}`);
}

/** The focused element shows a ring: an outline or a box shadow drawn by focus-visible. */
async function focusRingShown(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    if (!element || element === document.body) return false;
    const style = getComputedStyle(element);
    return (style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0) || style.boxShadow !== 'none';
  });
}

// Each run adds its own reaction: the demo is shared, and a second 🚀 by the same member would take the first away.
for (const [theme, query, emoji] of [['light', 'rocket', '🚀'], ['dark', 'tada', '🎉']]) {
  test(`keyboard only (${theme}): sign in, choose the office, open a group, send, react, open and close the settings`, async ({ server }) => {
    await freshDemo(server);
    const { page, browser } = await openPage(server, { lang: 'en', path: '/auth/login' });
    await browser.context.addCookies([{ name: 'theme', value: theme, url: server.origin }]);
    await page.reload();

    // Sign in.
    await page.getByTestId('login-form').waitFor();
    const before = await latestMailId(server, OWNER);
    await tabTo(page, 'input[name="email"]');
    assert.ok(await focusRingShown(page), 'the focused e-mail field shows a ring');
    await page.keyboard.type(OWNER);
    await tabTo(page, 'input[name="password"]');
    await page.keyboard.type('Demo#2026pass');
    await page.keyboard.press('Enter');
    await page.waitForURL(/\/auth\/verify-email\?/);
    const mail = await waitForMail(server, OWNER, before);
    await page.getByTestId('code-input').waitFor();
    await tabTo(page, '[data-testid="code-input"] input');
    await page.keyboard.type(String(mail.code));

    // Choose the office.
    await page.waitForURL(/\/workspaces\/select-account$/);
    await page.getByTestId('workspace-row').first().waitFor();
    await tabTo(page, `[data-testid="workspace-row"][data-domain="${LEGAL_DOMAIN}"]`);
    assert.ok(await focusRingShown(page), 'the focused workspace row shows a ring');
    await page.keyboard.press('Enter');
    await page.getByTestId('chat-view').waitFor();

    // Open a group: the rail's section, then the list with the arrows.
    const groups = (await api(page, '/chats?is_group=true&type=team')).data ?? [];
    const group = groups[0];
    assert.ok(group, 'the office has a team group');
    await tabTo(page, '[data-testid="rail-tab-groups"]');
    assert.ok(await focusRingShown(page), 'the focused rail button shows a ring');
    await page.keyboard.press('Enter');
    await page.locator('[data-testid="rail-tab-groups"][aria-current="page"]').waitFor();
    await tabTo(page, '[data-testid="conversation-row"]');
    await pressUntil(page, 'ArrowDown', `[data-testid="conversation-row"][data-id="${group.id}"]`);
    assert.ok(await focusRingShown(page), 'the focused list row shows a ring');
    // The row's menu opens from the keyboard (Shift+F10, as the context-menu key), takes focus,
    // and Escape hands focus back to the row.
    await page.keyboard.press('Shift+F10');
    const menu = page.getByRole('menu');
    await menu.waitFor();
    await waitUntil('focus inside the row menu', () => page.evaluate(() => !!document.activeElement?.closest('[role="menu"]')));
    await page.keyboard.press('Escape');
    await menu.waitFor({ state: 'detached' });
    await waitUntil('focus back on the row', () => focusedMatches(page, `[data-testid="conversation-row"][data-id="${group.id}"]`));
    await page.keyboard.press('Enter');
    await page.locator(`[data-testid="conversation-pane"][data-conversation-id="${group.id}"]`).waitFor();

    // Send a message from the composer.
    const composer = '[data-testid="composer"] [contenteditable="true"]';
    await page.locator(composer).waitFor();
    await tabTo(page, composer);
    const text = `typed without a mouse ${theme} ${Date.now()}`;
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
    const sent = page.locator('[data-testid="timeline-message"]', { hasText: text });
    await waitUntil('the stored message', async () => (await sent.count()) === 1 && !!(await sent.getAttribute('data-message-id')));

    // React: into the timeline, up the messages with the arrows, into the message's add-reaction chip.
    const [newest] = await cursorPages(page, group.id, 1);
    const target = newest.find((message) => (message.reacts ?? []).length > 0);
    assert.ok(target, 'a recent message of the group carries reactions');
    await tabTo(page, '[data-testid="message-timeline"] [data-virtuoso-scroller]', { back: true, limit: 6 });
    await page.keyboard.press('ArrowUp');
    assert.ok(await focusedMatches(page, '[data-testid="timeline-message"]'), 'the arrow moves into the messages');
    // Tabbing back through the rows' controls may have left the view anywhere: go toward the target
    // (ids grow with time).
    const focusedId = Number(await page.evaluate(() => document.activeElement?.getAttribute('data-message-id')));
    const below = Number(target.id) > focusedId;
    await pressUntil(page, below ? 'ArrowDown' : 'ArrowUp', `[data-testid="timeline-message"][data-message-id="${target.id}"]`);
    assert.ok(await focusRingShown(page), 'the focused message shows a ring');
    const addChip = `[data-testid="timeline-message"][data-message-id="${target.id}"] [data-testid="reactions"] button[aria-expanded]`;
    await tabTo(page, addChip);
    await page.keyboard.press('Enter');
    await page.getByTestId('reaction-picker').locator('em-emoji-picker').waitFor();
    // The picker's search field has focus; Enter takes the first match.
    await page.keyboard.type(query);
    await waitUntil('the search result', () => page.evaluate((wanted) => !!document.querySelector('em-emoji-picker')?.shadowRoot?.querySelector(`button[aria-label="${wanted}"]`), emoji));
    await page.keyboard.press('Enter');
    await row(page, target.id).locator('[data-testid="reactions"] button', { hasText: emoji }).waitFor();
    assert.equal(await page.getByTestId('reaction-picker').count(), 0, 'the picker closes after the choice');

    // The settings dialog: opened and closed by keyboard, focus back on its button.
    await tabTo(page, '[data-testid="open-settings"]');
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    await waitUntil('focus inside the dialog', () => page.evaluate(() => !!document.activeElement?.closest('[role="dialog"]')));
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    await waitUntil('focus back on the settings button', () => focusedMatches(page, '[data-testid="open-settings"]'));
  });
}
