// Menus, the emoji picker and the settings dialog in the real window, in Arabic and
// English: each overlay takes the interface's direction and stays inside the window.
// Leaves a screenshot of every overlay for a person to look at.
import { pressEscape, present, screenshot, switchLanguage } from './platform.mjs';
import { waitFor } from './webdriver.mjs';

/** The overlay's own direction and whether its box lies inside the window. */
const placement = (session, css) =>
  session.execute(
    `const el = document.querySelector(arguments[0]);
     if (!el) return null;
     const box = el.getBoundingClientRect();
     const inside = box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight;
     return { dir: getComputedStyle(el).direction, inside, box: [box.left, box.top, box.right, box.bottom, innerWidth, innerHeight].map(Math.round) };`,
    [css],
  );

async function expectOverlay(session, css, what, dir) {
  await waitFor(what, () => present(session, css));
  // Positioned overlays measure themselves first and then move into place.
  let last = null;
  const found = await waitFor(`${what} inside the window`, async () => {
    last = await placement(session, css);
    return last?.inside ? last : null;
  }).catch(() => {
    throw new Error(`${what} reaches outside the window (${last?.box.join(', ')})`);
  });
  if (found.dir !== dir) throw new Error(`${what} is ${found.dir}, expected ${dir}`);
}

async function closeOverlay(session, css, what) {
  await pressEscape(session);
  await waitFor(`${what} to close`, async () => !(await present(session, css)));
}

export async function overlaysFollowTheLanguage(session, artifacts, check) {
  for (const [language, dir] of [
    ['ar', 'rtl'],
    ['en', 'ltr'],
  ]) {
    await check(`menus, the emoji picker and the settings dialog are ${dir} in ${language === 'ar' ? 'Arabic' : 'English'}`, async () => {
      await switchLanguage(session, language);
      await session.click(await session.find('[data-testid="rail-tab-groups"]'));
      await waitFor('a group row', () => present(session, '[data-testid="conversation-list"] [data-testid="conversation-row"]'), 20000, 200);

      // The row's context menu opens where the pointer is, as a right click does.
      await session.execute(`const row = document.querySelector('[data-testid="conversation-list"] [data-testid="conversation-row"]');
        const box = row.getBoundingClientRect();
        row.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2, clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 }));`);
      await expectOverlay(session, '[data-testid="row-menu"]', 'the row menu', dir);
      await screenshot(artifacts, `overlay-row-menu-${language}.png`, session);
      await closeOverlay(session, '[data-testid="row-menu"]', 'the row menu');

      await session.click(await session.find('[data-testid="conversation-list"] [data-testid="conversation-row"]'));
      await waitFor('the composer', () => present(session, '[data-testid="composer"]'), 20000, 200);
      await session.click(await session.find('[data-testid="pane-menu"]'));
      await expectOverlay(session, '[role="menu"]', '"More actions"', dir);
      await screenshot(artifacts, `overlay-more-actions-${language}.png`, session);
      await closeOverlay(session, '[role="menu"]', '"More actions"');

      await session.click(await session.find('[data-testid="rail-tab-logout"]'));
      await expectOverlay(session, '[data-testid="account-menu"]', 'the account menu', dir);
      await screenshot(artifacts, `overlay-account-menu-${language}.png`, session);
      await closeOverlay(session, '[data-testid="account-menu"]', 'the account menu');

      await session.click(await session.find('[data-testid="composer"] button[aria-haspopup="dialog"]'));
      await waitFor('the emoji picker', () => session.execute('return !!document.querySelector(\'[data-testid="emoji-picker"] em-emoji-picker\')?.shadowRoot?.querySelector("button")'), 20000, 200);
      await expectOverlay(session, '[data-testid="emoji-picker"]', 'the emoji picker', dir);
      await screenshot(artifacts, `overlay-emoji-picker-${language}.png`, session);
      await closeOverlay(session, '[data-testid="emoji-picker"]', 'the emoji picker');

      await session.click(await session.find('[data-testid="open-settings"]'));
      await expectOverlay(session, '[data-testid="settings-dialog"]', 'the settings dialog', dir);
      await screenshot(artifacts, `overlay-settings-${language}.png`, session);
      await closeOverlay(session, '[data-testid="settings-dialog"]', 'the settings dialog');
    });
  }
}
