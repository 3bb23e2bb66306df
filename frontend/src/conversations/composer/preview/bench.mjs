// Prints how long the composer takes from Enter to the optimistic message painted in the timeline,
// and the first opening of the emoji picker (its code and data load then).
// Usage (from frontend/): node src/conversations/composer/preview/bench.mjs [sends]
import { execFileSync } from 'node:child_process';
import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../../../../e2e/lib/browser.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const site = '/tmp/kelvora-composer-bench';
const sends = Number(process.argv[2] ?? 40);
execFileSync('npx', ['vite', 'build', '--logLevel', 'error', '--config', join(here, 'vite.config.mjs')], { stdio: 'inherit', env: { ...process.env, PREVIEW_OUT: site } });

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json' };
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  let file = join(site, path);
  if (!file.startsWith(site) || !existsSync(file) || statSync(file).isDirectory()) file = join(site, 'index.html');
  response.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' });
  createReadStream(file).pipe(response);
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const origin = `http://127.0.0.1:${server.address().port}`;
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
  server.close();
}
