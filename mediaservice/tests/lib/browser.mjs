// Headless Chromium pages running livekit-client against the service, with fake devices.
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';

const FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
  '--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream',
  '--auto-accept-this-tab-capture', '--auto-select-desktop-capture-source=Entire screen',
  '--autoplay-policy=no-user-gesture-required',
];

// Serves the test page and the client library from the installed package.
async function servePage() {
  const files = {
    '/': [path.join(here, 'page.html'), 'text/html'],
    '/client.js': [path.join(here, 'client.js'), 'text/javascript'],
    '/livekit-client.umd.js': [path.join(path.dirname(require.resolve('livekit-client')), 'livekit-client.umd.js'), 'text/javascript'],
  };
  const server = http.createServer(async (req, res) => {
    const entry = files[new URL(req.url, 'http://x').pathname];
    if (!entry) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': entry[1] });
    res.end(await readFile(entry[0]));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

export async function openBrowser() {
  const { server, url } = await servePage();
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: FLAGS });
  const pages = [];
  return {
    browser,
    async newClient() {
      const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
      const page = await context.newPage();
      page.on('pageerror', (err) => console.error('[page]', err.message));
      await page.goto(url);
      await page.waitForFunction(() => window.mediaTest !== undefined);
      pages.push(page);
      return page;
    },
    async close() {
      await browser.close().catch(() => {});
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// Polls a condition in the page until it holds. (The browser driver's own wait does not await
// an async condition: it would take the pending promise for a true answer.)
export async function waitFor(page, condition, arg, { timeout = 20000, interval = 100, what = 'condition' } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    last = await page.evaluate(condition, arg);
    if (last) return last;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, interval));
  }
}
