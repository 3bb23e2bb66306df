// Chat route: gzipped JavaScript loaded before the chat view is interactive (its conversation
// list drawn), signed in against the real devserver that serves the built client.
// Usage: node bench/chat.mjs
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { closeAll, signedInAtChat } from '../e2e/lib/app.mjs';
import { closeSharedBrowser } from '../e2e/lib/browser.mjs';
import { buildClient, findDevserver, freePort, startDevserver } from '../e2e/lib/devserver.mjs';

const binary = findDevserver();
if (!binary) {
  console.log('skipped: no devserver executable');
  process.exit(0);
}
const port = await freePort();
const clientDir = mkdtempSync(join(tmpdir(), 'kelvora-bench-chat-'));
buildClient(`http://127.0.0.1:${port}`, clientDir);
const server = await startDevserver({ binary, port, clientDir });
try {
  const { page, domain } = await signedInAtChat(server);
  // A fresh document on the chat route; the HTTP cache does not matter, sizes are computed.
  await page.addInitScript(() => {
    const observer = new MutationObserver(() => {
      if (document.querySelector('[data-testid="conversation-row"], [data-testid="list-empty"]')) {
        window.__interactiveAt = performance.now();
        observer.disconnect();
      }
    });
    observer.observe(document, { childList: true, subtree: true });
  });
  await page.goto(`${server.origin}/w/${domain}/chat`);
  await page.locator('[data-testid="conversation-row"], [data-testid="list-empty"]').first().waitFor();
  const names = await page.evaluate(() =>
    performance
      .getEntriesByType('resource')
      .filter((entry) => entry.responseEnd <= window.__interactiveAt)
      .map((entry) => new URL(entry.name).pathname)
      .filter((path) => path.endsWith('.js') && path.startsWith('/assets/')),
  );
  const total = names.reduce((sum, path) => sum + gzipSync(readFileSync(join(clientDir, path))).length, 0);
  console.log(`gzipped JS before the chat route is interactive: ${(total / 1024).toFixed(1)} KB in ${names.length} files`);
  console.log(`  ${names.map((path) => path.split('/').pop()).join(', ')}`);
} finally {
  await closeAll();
  await closeSharedBrowser();
  await server.stop();
  rmSync(clientDir, { recursive: true, force: true });
}
