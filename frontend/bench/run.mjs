// Sign-in view: gzipped JavaScript loaded before it is interactive, and the time from
// navigation to an interactive view (median of 10 cold loads) in Debian's Chromium.
// Usage: npm run bench
import { createReadStream, existsSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { launchBrowser } from '../e2e/lib/browser.mjs';
import { buildClient, freePort } from '../e2e/lib/devserver.mjs';

// The client is built for this server's own origin, so nothing leaves the machine:
// the API answers 440 (signed out) and the Google script is an empty file.
const PORT = await freePort();
const DIST = mkdtempSync(join(tmpdir(), 'kelvora-bench-'));
buildClient(`http://127.0.0.1:${PORT}`, DIST);
const RUNS = Number(process.env.RUNS ?? 10);
const TYPES = { '.js': 'text/javascript', '.css': 'text/css', '.html': 'text/html', '.svg': 'image/svg+xml', '.woff2': 'font/woff2', '.woff': 'font/woff' };

const server = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  let file = normalize(join(DIST, path));
  if (!file.startsWith(DIST) || !existsSync(file) || statSync(file).isDirectory()) file = join(DIST, 'index.html');
  const type = TYPES[extname(file)] ?? 'application/octet-stream';
  if (path === '/google-standin/client.js') {
    response.writeHead(200, { 'content-type': 'text/javascript' });
    return response.end('');
  }
  if (path.startsWith('/v2/')) {
    response.writeHead(440, { 'content-type': 'application/json' });
    return response.end('{"status":false,"data":null}');
  }
  if (/\.(js|css|html)$/.test(file)) {
    response.writeHead(200, { 'content-type': type, 'content-encoding': 'gzip' });
    return response.end(gzipSync(readFileSync(file)));
  }
  response.writeHead(200, { 'content-type': type });
  createReadStream(file).pipe(response);
});
await new Promise((r) => server.listen(PORT, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

const times = [];
let jsBytes = 0;
let jsFiles = [];
for (let run = 0; run < RUNS; run += 1) {
  const browser = await launchBrowser({ lang: 'ar' });
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  // Note the moment the form's first field is in the document, from inside the page.
  await page.addInitScript(() => {
    const observer = new MutationObserver(() => {
      if (document.querySelector('[data-testid="login-form"] input[name="email"]')) {
        window.__interactiveAt = performance.now();
        observer.disconnect();
      }
    });
    observer.observe(document, { childList: true, subtree: true });
  });
  await page.goto(`${origin}/auth/login`, { waitUntil: 'commit' });
  await page.locator('[data-testid="login-form"] input[name="email"]').waitFor({ state: 'visible' });
  const result = await page.evaluate(() => {
    const interactive = window.__interactiveAt;
    const scripts = performance.getEntriesByType('resource').filter((entry) => entry.name.endsWith('.js') && entry.responseEnd <= interactive);
    return { interactive, bytes: scripts.reduce((sum, entry) => sum + entry.encodedBodySize, 0), files: scripts.map((entry) => entry.name.split('/').pop()) };
  });
  times.push(result.interactive);
  // Report the heaviest run: the figure must hold whatever the timing.
  if (result.bytes >= jsBytes) {
    jsBytes = result.bytes;
    jsFiles = result.files;
  }
  await browser.close();
}
server.close();
rmSync(DIST, { recursive: true, force: true });
times.sort((a, b) => a - b);
const median = (times[(RUNS - 1) >> 1] + times[RUNS >> 1]) / 2;
console.log(`gzipped JS before the sign-in view is interactive (heaviest of ${RUNS} runs): ${(jsBytes / 1024).toFixed(1)} KB in ${jsFiles.length} files`);
console.log(`  ${jsFiles.join(', ')}`);
console.log(`navigation to interactive sign-in view: median ${median.toFixed(0)} ms of ${RUNS} (min ${times[0].toFixed(0)}, max ${times[RUNS - 1].toFixed(0)})`);
