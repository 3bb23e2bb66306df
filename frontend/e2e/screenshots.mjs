// Takes screenshots of the sign-in views and the chat view in both languages against a devserver.
// Usage: node e2e/screenshots.mjs [outDir]
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chooseWorkspace, closeAll, DEMO_PASSWORD, fillLogin, latestMailId, openPage, OWNER, waitForMail } from './lib/app.mjs';
import { LEGAL_DOMAIN } from './tests/chat-steps.mjs';
import { buildClient, findDevserver, freePort, startDevserver } from './lib/devserver.mjs';
import { closeSharedBrowser } from './lib/browser.mjs';

const out = resolve(process.argv[2] ?? 'e2e/.artifacts');
mkdirSync(out, { recursive: true });
const port = await freePort();
const clientDir = mkdtempSync(join(tmpdir(), 'kelvora-shots-'));
buildClient(`http://127.0.0.1:${port}`, clientDir);
const server = await startDevserver({ binary: findDevserver(), port, clientDir });
try {
  for (const lang of ['ar', 'en']) {
    const shot = (page, name) => page.screenshot({ path: join(out, `${name}-${lang}.png`) });
    const { page } = await openPage(server, { lang, path: '/auth/login' });
    await page.getByTestId('login-form').waitFor();
    await page.waitForTimeout(500);
    await shot(page, 'login');
    await fillLogin(page, 'member@demo.test', 'short');
    await page.waitForTimeout(300);
    await shot(page, 'login-invalid');
    await page.locator('input[name="password"]').fill('Wrong#2026pass');
    await page.locator('[data-testid="login-form"] button[type="submit"]').click();
    await page.waitForTimeout(1200);
    await shot(page, 'login-wrong');
    const before = await latestMailId(server, OWNER);
    await fillLogin(page, OWNER, DEMO_PASSWORD);
    await page.waitForURL(/verify-email/);
    await page.waitForTimeout(400);
    await shot(page, 'verify');
    const mail = await waitForMail(server, OWNER, before);
    await page.locator('[data-testid="code-input"] input').first().click();
    await page.keyboard.type(String(mail.code));
    await page.waitForURL(/select-account/);
    await page.getByTestId('workspace-row').first().waitFor();
    await page.waitForTimeout(400);
    await shot(page, 'select-account');
    await chooseWorkspace(page, LEGAL_DOMAIN);
    await page.getByTestId('conversation-row').first().waitFor();
    await page.waitForTimeout(1000);
    await shot(page, 'chat-view');
    // The demo's long group history, open at its newest page.
    await page.getByTestId('rail-tab-groups').click();
    await page.getByTestId('conversation-row').first().click();
    await page.getByTestId('timeline-message').first().waitFor();
    await page.waitForTimeout(1500);
    await shot(page, 'chat-conversation');
    // The member's own page: the account form and the leave requests.
    await page.getByTestId('rail-tab-profile').click();
    await page.getByTestId('profile-account-form').waitFor();
    await page.waitForTimeout(500);
    await shot(page, 'profile-account');
    await page.getByTestId('profile-tab-leave').click();
    await page.getByTestId('leave-table').waitFor();
    await page.waitForTimeout(500);
    await shot(page, 'profile-leave-requests');
    await page.getByTestId('profile-back').click();
    await page.getByTestId('chat-view').waitFor();
    await page.getByTestId('rail-tab-logout').click();
    await page.getByTestId('account-menu').waitFor();
    await page.waitForTimeout(300);
    await shot(page, 'chat-account-menu');
    await page.getByTestId('rail-logout').click();
    await page.waitForURL(/auth\/login/);
    await page.waitForTimeout(700);
    await shot(page, 'signed-out-toast');
    await page.goto(`${server.origin}/nowhere`);
    await page.waitForURL(/nowhere/);
    await page.waitForTimeout(800);
    await shot(page, 'not-found');
    await closeAll();
    const second = await openPage(server, { lang, path: '/auth/forgot-password' });
    await second.page.waitForTimeout(600);
    await shot(second.page, 'forgot');
    await second.page.goto(`${server.origin}/auth/reset-password?token=x`);
    await second.page.locator('input[name="newPassword"]').fill('abcdefG1');
    await second.page.locator('input[name="confirmPassword"]').fill('abcdefG');
    await second.page.locator('input[name="newPassword"]').click();
    await second.page.waitForTimeout(400);
    await shot(second.page, 'reset');
    await second.page.goto(`${server.origin}/auth/create-password?token=x`);
    await second.page.waitForTimeout(600);
    await shot(second.page, 'create-password');
    await closeAll();
  }
  console.log(`screenshots in ${out}`);
} finally {
  await closeAll();
  await closeSharedBrowser();
  await server.stop();
  rmSync(clientDir, { recursive: true, force: true });
}
