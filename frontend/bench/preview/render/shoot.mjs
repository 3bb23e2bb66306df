// Builds the message-row preview and screenshots it in Arabic and English, light and dark.
// Usage (from frontend/): node bench/preview/render/shoot.mjs [outDir] [--bench]
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../../../e2e/lib/browser.mjs';
import { serveFolder } from '../../lib/staticServer.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const out = resolve(process.argv.slice(2).find((arg) => !arg.startsWith('--')) ?? '/tmp/kelvora-render-shots');
const site = '/tmp/kelvora-render-preview';
mkdirSync(out, { recursive: true });

execFileSync('npx', ['vite', 'build', '--logLevel', 'warn', '--config', join(here, 'vite.config.mjs')], { stdio: 'inherit', env: { ...process.env, PREVIEW_OUT: site } });

// Stand-in files the fixtures point at.
mkdirSync(join(site, 'img'), { recursive: true });
mkdirSync(join(site, 'files'), { recursive: true });
const hues = [200, 28, 145, 265, 340, 90];
hues.forEach((hue, i) => {
  writeFileSync(
    join(site, 'img', `site-${i + 1}.svg`),
    `<svg xmlns="http://www.w3.org/2000/svg" width="800" height="520"><defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="hsl(${hue},70%,62%)"/><stop offset="1" stop-color="hsl(${hue + 40},65%,38%)"/></linearGradient></defs><rect width="800" height="520" fill="url(#g)"/><circle cx="600" cy="140" r="70" fill="rgba(255,255,255,.35)"/><path d="M0 420 L220 260 L380 380 L540 240 L800 430 L800 520 L0 520Z" fill="rgba(0,0,0,.25)"/></svg>`,
  );
});
const { HEARING_NOTES } = await import('./fixtures.ts').catch(() => ({ HEARING_NOTES: null }));
writeFileSync(join(site, 'files', 'hearing-notes.txt'), HEARING_NOTES ?? 'Hearing: Commercial Court\n\nJudge asked for the original lease\nNext session: Sunday\nBring: stamped copy\nWitness list due Thursday\n');

const { origin, close: closeServer } = await serveFolder(site);

const browser = await launchBrowser({ lang: 'ar' });
try {
  if (process.argv.includes('--bench')) {
    for (let run = 0; run < 3; run += 1) {
      const page = await browser.context.newPage();
      await page.goto(`${origin}/index.html?lng=en&bench=1000`);
      const figures = await page.waitForFunction(() => window.__renderBench, null, { timeout: 60_000 });
      console.log(JSON.stringify(await figures.jsonValue()));
      await page.close();
    }
  }
  for (const lng of ['ar', 'en']) {
    for (const theme of ['light', 'dark']) {
      const page = await browser.context.newPage();
      await page.setViewportSize({ width: 960, height: 900 });
      await page.goto(`${origin}/index.html?lng=${lng}&theme=${theme}`);
      await page.getByTestId('preview').waitFor();
      await page.waitForTimeout(800);
      const path = join(out, `rows-${lng}-${theme}.png`);
      await page.screenshot({ path, fullPage: true });
      console.log(path);
      if (theme === 'light') {
        await page.locator('[data-testid="image-grid"] button').first().click();
        await page.waitForTimeout(400);
        await page.screenshot({ path: join(out, `image-preview-${lng}.png`) });
        await page.keyboard.press('Escape');
        await page.locator('[data-testid="text-preview"] button').nth(1).click();
        await page.waitForTimeout(400);
        await page.screenshot({ path: join(out, `all-lines-${lng}.png`) });
        await page.keyboard.press('Escape');
        await page.locator('[data-testid="reactions"] button[aria-label]').first().click();
        await page.waitForTimeout(1500);
        await page.screenshot({ path: join(out, `reaction-picker-${lng}.png`) });
      }
      await page.close();
    }
  }
} finally {
  await browser.close();
  closeServer();
}
