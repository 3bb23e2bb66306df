// Prints how long the composer takes from Enter to the optimistic message painted in the timeline,
// and the first opening of the emoji picker (its code and data load then).
// Usage (from frontend/): node bench/preview/composer/bench.mjs [sends]
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../../../e2e/lib/browser.mjs';
import { serveFolder } from '../../lib/staticServer.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const site = '/tmp/kelvora-composer-bench';
const sends = Number(process.argv[2] ?? 40);
execFileSync('npx', ['vite', 'build', '--logLevel', 'error', '--config', join(here, 'vite.config.mjs')], { stdio: 'inherit', env: { ...process.env, PREVIEW_OUT: site } });

const { origin, close: closeServer } = await serveFolder(site);
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const p95 = (list) => [...list].sort((a, b) => a - b)[Math.min(list.length - 1, Math.floor(list.length * 0.95))];

const browser = await launchBrowser({ lang: 'en' });
try {
  const page = await browser.context.newPage();
  await page.goto(`${origin}/index.html?lng=en`);
  await page.getByTestId('composer-editor').waitFor();
  const times = await page.evaluate(async (count) => {
    const editor = document.querySelector('[data-testid="composer-editor"]');
    const timeline = document.querySelector('[data-testid="preview-timeline"]');
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const results = [];
    for (let i = 0; i < count; i += 1) {
      editor.focus();
      document.execCommand('insertText', false, `Message number ${i} with some words in it`);
      await frame();
      const before = timeline.querySelectorAll('[data-testid="member-message"]').length;
      const started = performance.now();
      editor.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', keyCode: 13, bubbles: true, cancelable: true }));
      while (timeline.querySelectorAll('[data-testid="member-message"]').length === before) await new Promise((resolve) => setTimeout(resolve, 0));
      await frame();
      results.push(performance.now() - started);
    }
    return results;
  }, sends);
  console.log(`Enter to optimistic row painted, ${sends} sends into a growing timeline: median ${median(times).toFixed(1)} ms, p95 ${p95(times).toFixed(1)} ms`);

  const loaded = [];
  page.on('response', async (response) => {
    const url = response.url();
    if (/emoji|native|module-|esm-/.test(url)) loaded.push({ url: url.replace(origin, ''), bytes: (await response.body()).length });
  });
  const started = Date.now();
  await page.getByRole('button', { name: 'Emoji' }).click();
  await page.getByTestId('emoji-picker').locator('em-emoji-picker').waitFor();
  await page.getByTestId('emoji-picker').getByRole('button', { name: '😀' }).first().waitFor();
  console.log(`first emoji picker open to emoji shown: ${Date.now() - started} ms`);
  for (const entry of loaded) console.log(`  loaded on open: ${entry.url} ${(entry.bytes / 1024).toFixed(0)} KiB`);
} finally {
  await browser.close();
  closeServer();
}
