// Builds the composer preview and screenshots it in Arabic and English, light and dark: the reply
// bar, chips, the mention menu, the formatting bar, the emoji picker and an optimistic message.
// Usage (from frontend/): node bench/preview/composer/shoot.mjs [outDir]
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../../../e2e/lib/browser.mjs';
import { serveFolder } from '../../lib/staticServer.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const out = resolve(process.argv[2] ?? '/tmp/kelvora-composer-shots');
const site = '/tmp/kelvora-composer-preview';
mkdirSync(out, { recursive: true });
execFileSync('npx', ['vite', 'build', '--logLevel', 'warn', '--config', join(here, 'vite.config.mjs')], { stdio: 'inherit', env: { ...process.env, PREVIEW_OUT: site } });

const { origin, close: closeServer } = await serveFolder(site);

const png = { name: 'site-photo.png', mimeType: 'image/png', buffer: Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAFklEQVR4AWP4z8DwHwyBSJgQxmBgAAAJ5Qv1k1QwxQAAAABJRU5ErkJggg==', 'base64') };
const pdf = { name: 'lease-agreement-final.pdf', mimeType: 'application/pdf', buffer: Buffer.alloc(1_450_000, 1) };

const browser = await launchBrowser({ lang: 'ar' });
try {
  for (const lng of (process.env.LNG ?? 'ar,en').split(',')) {
    for (const theme of (process.env.THEME ?? 'light,dark').split(',')) {
      const page = await browser.context.newPage();
      await page.setViewportSize({ width: 900, height: 560 });
      await page.goto(`${origin}/index.html?lng=${lng}&theme=${theme}&reply=1`);
      const editor = page.getByTestId('composer-editor');
      await editor.waitFor();
      await page.getByTestId('composer-file-input').setInputFiles([png, pdf]);
      await editor.click();
      await page.keyboard.type(lng === 'ar' ? 'راجعوا التواريخ من فضلكم ' : 'Please check the dates ');
      await page.keyboard.type('@');
      await page.getByTestId('mention-menu').waitFor();
      await page.waitForTimeout(300);
      await page.screenshot({ path: join(out, `composer-${lng}-${theme}-mention.png`) });
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      await page.keyboard.press('Shift+Enter');
      await page.keyboard.type(lng === 'ar' ? 'شكراً' : 'Thanks');
      await page.keyboard.press('Shift+Home');
      await page.getByTestId('formatting-bar').waitFor({ state: 'visible' });
      await page.waitForTimeout(200);
      await page.screenshot({ path: join(out, `composer-${lng}-${theme}-format.png`) });
      await page.keyboard.press('End');
      await page.getByRole('button', { name: lng === 'ar' ? 'الرموز التعبيرية' : 'Emoji' }).click();
      await page.getByTestId('emoji-picker').locator('em-emoji-picker').waitFor();
      await page.waitForTimeout(600);
      await page.screenshot({ path: join(out, `composer-${lng}-${theme}-emoji.png`) });
      await page.getByTestId('emoji-picker').getByRole('button', { name: '😀' }).first().click();
      await page.getByTestId('emoji-picker').waitFor({ state: 'detached' });
      await page.keyboard.press('Enter');
      await page.getByTestId('preview-timeline').locator('[data-testid="member-message"]').first().waitFor();
      await page.waitForTimeout(300);
      await page.screenshot({ path: join(out, `composer-${lng}-${theme}-sent.png`) });
      console.log(`${lng} ${theme}`);
      await page.close();
    }
    // A task thread: "/" for clients and cases, then checklist mode.
    const page = await browser.context.newPage();
    await page.setViewportSize({ width: 900, height: 560 });
    await page.goto(`${origin}/index.html?lng=${lng}&thread=task`);
    const editor = page.getByTestId('composer-editor');
    await editor.waitFor();
    await editor.click();
    await page.keyboard.type('/');
    await page.getByTestId('mention-menu').waitFor();
    await page.waitForTimeout(300);
    await page.screenshot({ path: join(out, `composer-${lng}-records.png`) });
    await page.keyboard.press('Enter');
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Delete');
    await page.keyboard.type('#');
    await page.getByTestId('checklist-hint').waitFor();
    await page.keyboard.type(lng === 'ar' ? 'الاتصال بالعميل' : 'Call the client');
    await page.keyboard.press('Shift+Enter');
    await page.keyboard.type(lng === 'ar' ? 'تقديم الاستئناف' : 'File the appeal');
    await page.keyboard.press('Shift+Enter');
    await page.waitForTimeout(200);
    await page.screenshot({ path: join(out, `composer-${lng}-checklist.png`) });
    await page.keyboard.press('Escape');
    await page.getByTestId('checklist-hint').waitFor({ state: 'detached' });
    await page.close();
  }
} finally {
  await browser.close();
  closeServer();
}
