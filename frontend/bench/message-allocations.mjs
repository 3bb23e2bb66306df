// What the open chat route allocates per incoming message, and where: Chromium's sampling heap
// profiler (objects later collected included) while another member writes one message a second into
// the open long group, over the realtime API as members send. An allocation that is soon garbage
// still costs: the engine collects more often, and WebKit's web process (which collects lazily)
// grows with it. The client is built without minifying, so functions and components keep their names.
// Usage (from frontend/): node bench/message-allocations.mjs    (N=20 messages; KELVORA_DEVSERVER picks a build)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { io } from 'socket.io-client';
import { MEMBER, OWNER } from '../e2e/lib/app.mjs';
import { FRONTEND, findDevserver, freePort, startDevserver } from '../e2e/lib/devserver.mjs';
import { api, LEGAL_DOMAIN, memberAtChat } from '../e2e/tests/chat-steps.mjs';
import { loadAverage, longHistoryPageSize } from './lib/benchApp.mjs';

const N = Number(process.env.N ?? 20);
const TOP = Number(process.env.TOP ?? 25);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const port = await freePort();
const clientDir = mkdtempSync(join(tmpdir(), 'kelvora-allocations-'));
const built = spawnSync('npx', ['vite', 'build', '--mode', 'test', '--minify', 'false', '--outDir', clientDir, '--emptyOutDir', '--logLevel', 'error'], {
  cwd: FRONTEND,
  env: { ...process.env, KELVORA_SERVICE_ORIGIN: `http://127.0.0.1:${port}` },
  encoding: 'utf8',
});
if (built.status !== 0) throw new Error(`client build failed:\n${built.stdout}\n${built.stderr}`);
const server = await startDevserver({ binary: process.env.KELVORA_DEVSERVER ?? findDevserver(), port, clientDir });
let writer;
try {
  // The writer: another member's realtime connection, from its sign-in cookie.
  const sender = await memberAtChat(server, MEMBER);
  const cookie = (await sender.page.context().cookies()).map((entry) => `${entry.name}=${entry.value}`).join('; ');
  const workspaceId = await sender.page.evaluate(() => JSON.parse(localStorage.getItem('workspace') ?? 'null')?.id);
  let chat;
  for (const candidate of (await api(sender.page, '/chats?is_group=true&type=team')).data ?? []) {
    if (await longHistoryPageSize(sender.page, candidate.id)) {
      chat = candidate;
      break;
    }
  }
  if (!chat) throw new Error('no team group with a long history in the demo');
  await sender.browser.close();
  writer = io(server.origin, { path: '/socket.io', transports: ['websocket'], auth: { 'x-workspace-id': String(workspaceId) }, extraHeaders: { cookie, origin: server.origin } });

  const { page } = await memberAtChat(server, OWNER);
  await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${chat.id}&chatType=groups`);
  await page.locator('[data-testid="timeline-message"]').first().waitFor();
  await sleep(3000);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.enable');
  await cdp.send('HeapProfiler.startSampling', { samplingInterval: 1024, includeObjectsCollectedByMajorGC: true, includeObjectsCollectedByMinorGC: true });
  for (let n = 1; n <= N; n += 1) {
    writer.emit('chat:message:send', { chatId: String(chat.id), content: `<p>Allocation bench message ${n}</p>`, attachmentsIds: [], tempMessageId: `alloc_${n}`, mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false, checklist: [] });
    await sleep(1000);
  }
  await sleep(1500);
  const { profile } = await cdp.send('HeapProfiler.stopSampling');

  // Self and inclusive bytes per function; a function counted once per stack however deep it recurses.
  const self = new Map();
  const inclusive = new Map();
  let total = 0;
  const walk = (node, stack) => {
    const frame = node.callFrame;
    const key = `${frame.functionName || '(anonymous)'} ${frame.url.split('/').pop()}:${frame.lineNumber + 1}`;
    total += node.selfSize;
    self.set(key, (self.get(key) ?? 0) + node.selfSize);
    const below = node.selfSize + (node.children ?? []).reduce((sum, child) => sum + walk(child, [...stack, key]), 0);
    if (!stack.includes(key)) inclusive.set(key, (inclusive.get(key) ?? 0) + below);
    return below;
  };
  walk(profile.head, []);
  const top = (map) =>
    [...map]
      .sort((a, b) => b[1] - a[1])
      .slice(0, TOP)
      .map(([key, bytes]) => `  ${(bytes / 1024 / N).toFixed(1).padStart(8)} KB per message  ${key}`)
      .join('\n');
  console.log(`${N} messages, one a second: ${(total / 1048576).toFixed(1)} MB allocated, ${(total / N / 1024).toFixed(0)} KB per message (load average ${loadAverage()})`);
  console.log(`components, inclusive:\n${top(new Map([...inclusive].filter(([key]) => /^[A-Z]/.test(key))))}`);
  console.log(`functions, self:\n${top(self)}`);
} finally {
  writer?.close();
  await server.stop();
  rmSync(clientDir, { recursive: true, force: true });
}
process.exit(0);
