// Screenshots of message rows in the real app against the devserver's demo data, both languages.
// Usage (from frontend/): node bench/preview/render/appShots.mjs [outDir]
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { closeAll } from '../../../e2e/lib/app.mjs';
import { closeSharedBrowser } from '../../../e2e/lib/browser.mjs';
import { spawnSync } from 'node:child_process';
import { FRONTEND, findDevserver, freePort, startDevserver } from '../../../e2e/lib/devserver.mjs';
import { api, memberAtChat, openConversation } from '../../../e2e/tests/chat-steps.mjs';

const out = resolve(process.argv[2] ?? '/tmp/kelvora-render-app-shots');
mkdirSync(out, { recursive: true });
const port = await freePort();
const clientDir = mkdtempSync(join(tmpdir(), 'kelvora-render-app-'));
// Our own output folder, so other builds running at the same time do not matter.
const built = spawnSync('npx', ['vite', 'build', '--mode', 'test', '--outDir', clientDir, '--emptyOutDir', '--logLevel', 'error', '--bypass-lock'], {
  cwd: FRONTEND,
  env: { ...process.env, KELVORA_SERVICE_ORIGIN: `http://127.0.0.1:${port}` },
  stdio: 'inherit',
});
if (built.status !== 0) throw new Error('client build failed');
const server = await startDevserver({ binary: findDevserver(), port, clientDir });
try {
  for (const lang of ['ar', 'en']) {
    const { page } = await memberAtChat(server, 'owner@demo.test', { lang });
    const lists = await api(page, '/chats?is_group=true&type=all');
    const list = Array.isArray(lists.data) ? lists.data : lists.data?.data ?? [];
    console.log(lang, 'conversations:', list.length, lists.status, lists.message ?? '');
    const chats = list.slice(0, 3);
    for (const [index, chat] of chats.entries()) {
      const chatType = chat.case_id ? 'cases' : 'groups';
      await openConversation(server, page, chat.id, chatType).catch((error) => console.warn(`pane of ${chat.id} not shown:`, error.message.split('\n')[0]));
      await page.waitForTimeout(1500);
      const path = join(out, `app-${lang}-${index}.png`);
      await page.screenshot({ path });
      console.log(path, chat.name);
    }
    await closeAll();
  }
} finally {
  await closeAll();
  await closeSharedBrowser();
  await server.stop();
  rmSync(clientDir, { recursive: true, force: true });
}
