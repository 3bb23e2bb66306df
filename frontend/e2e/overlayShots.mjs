// Screenshots of every overlay of the chat view (settings dialog, each menu, tooltips, toasts, the
// emoji pickers) in Arabic and English, for looking at the direction and the texts.
// Usage (from frontend/): node e2e/overlayShots.mjs [outDir]
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { closeAll, OWNER } from './lib/app.mjs';
import { closeSharedBrowser } from './lib/browser.mjs';
import { buildClient, findDevserver, freePort, startDevserver } from './lib/devserver.mjs';
import { LEGAL_DOMAIN, memberAtChat } from './tests/chat-steps.mjs';

const out = resolve(process.argv[2] ?? 'e2e/.artifacts/overlays');
mkdirSync(out, { recursive: true });
const port = await freePort();
const clientDir = mkdtempSync(join(tmpdir(), 'kelvora-overlay-shots-'));
buildClient(`http://127.0.0.1:${port}`, clientDir);
const server = await startDevserver({ binary: findDevserver(), port, clientDir });
// Overlays animate in; a short pause lets them settle before the picture.
const settle = (page) => page.waitForTimeout(350);

try {
  for (const lang of ['ar', 'en']) {
    const { page } = await memberAtChat(server, OWNER, { lang });
    const shot = async (name) => {
      await settle(page);
      await page.screenshot({ path: join(out, `${name}-${lang}.png`) });
      console.log(join(out, `${name}-${lang}.png`));
    };
    const escape = async () => {
      await page.keyboard.press('Escape');
      await settle(page);
    };
    const list = page.locator('[data-testid="conversation-list"] [data-testid="conversation-row"]');

    await page.getByTestId('open-settings').click();
    await page.getByTestId('settings-dialog').waitFor();
    await shot('settings-appearance');
    await page.getByTestId('language-switch').scrollIntoViewIfNeeded();
    await shot('settings-language');
    await escape();

    await page.getByTestId('rail-tab-groups').hover();
    await page.locator('[role="tooltip"]').first().waitFor();
    await shot('rail-tooltip');
    await page.getByTestId('rail-tab-groups').click({ button: 'right' });
    await page.locator('[role="menu"]').waitFor();
    await shot('rail-mark-read-menu');
    await escape();
    await page.getByTestId('rail-tab-groups').click();
    await page.locator('[data-testid="conversation-list"][data-section="groups"]').waitFor();

    await page.getByTestId('list-title-menu').click();
    await page.locator('[role="menu"]').waitFor();
    await shot('groups-header-menu');
    await escape();
    const category = page.getByTestId('category-header').first();
    if (await category.count()) {
      await category.click({ button: 'right' });
      await page.locator('[role="menu"]').waitFor();
      await shot('category-menu');
      await escape();
    }

    await list.first().click({ button: 'right' });
    await page.getByTestId('row-menu').waitFor();
    await shot('row-menu');
    await page.getByTestId('copy-chat-link').click();
    await page.locator('[data-sonner-toast]').first().waitFor();
    await shot('toast-copied');

    await list.first().click();
    await page.getByTestId('timeline-message').first().waitFor();
    await page.getByTestId('pane-menu').click();
    await page.locator('[role="menu"]').waitFor();
    await shot('more-actions-menu');
    await escape();

    await page.getByTestId('composer').getByRole('button', { name: lang === 'ar' ? 'إضافة ملفات' : 'Add Files' }).click().catch(() => undefined);
    if (await page.locator('[role="menu"]').count()) {
      await shot('add-files-menu');
      await escape();
    }
    await page.getByTestId('composer').locator('button[aria-label]').filter({ has: page.locator('svg.lucide-smile') }).click();
    await page.locator('em-emoji-picker').waitFor();
    await page.waitForTimeout(600);
    await shot('emoji-picker');
    await escape();

    // A short window: the picker keeps inside it.
    await page.setViewportSize({ width: 1100, height: 520 });
    await page.getByTestId('composer').locator('button[aria-label]').filter({ has: page.locator('svg.lucide-smile') }).click();
    await page.locator('em-emoji-picker').waitFor();
    await page.waitForTimeout(600);
    await shot('emoji-picker-short-window');
    await escape();
    await page.setViewportSize({ width: 1280, height: 800 });

    await page.getByTestId('rail-tab-logout').click();
    await page.getByTestId('account-menu').waitFor();
    await shot('account-menu');
    await escape();

    await page.goto(`${server.origin}/workspaces/select-account`);
    await page.getByTestId('workspace-row').first().waitFor();
    await shot('select-account');
    await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat`);
    await closeAll();
  }
  console.log(`screenshots in ${out}`);
} finally {
  await closeSharedBrowser();
  await server.stop();
  rmSync(clientDir, { recursive: true, force: true });
}
