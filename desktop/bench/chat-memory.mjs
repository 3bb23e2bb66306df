// Memory of the chat route in the real window, beside the bare WebKitGTK view (bare-view.c) in
// the same run: the owner signs in through the window, opens the demo's 5,000-message group,
// loads 50 older pages, goes back to the newest message and idles; then another member writes
// one message a second into the group for DURATION seconds while the window reads along.
// Memory is the PSS of the host and all its web processes (/proc/<pid>/smaps_rollup), the median
// of five readings a second apart; the bare view is read the same way after the same idle time.
// WebKit gives a page no way to force a collection, so every figure is as found.
// Usage: desktop/bench/run.sh chat-memory   (DURATION=600 IDLE=60 PAGES=50; shorten DURATION for a try;
// JSC_logGC=1 STDERR_LOG=<file> keeps the engine's report of each garbage collection; KELVORA_DEVSERVER picks a devserver)
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PORT, portTaken, present, signIn, startDevserver } from '../tests/e2e/platform.mjs';
import { pidOfExecutable, treePss } from './processes.mjs';
import { newSession, sleep, startDriver, waitFor } from '../tests/e2e/webdriver.mjs';

const [exe, buildDir] = process.argv.slice(2);
const DURATION = Number(process.env.DURATION ?? 600);
const IDLE = Number(process.env.IDLE ?? 60);
const PAGES = Number(process.env.PAGES ?? 50);
const SAMPLE_EVERY = Math.max(20, Math.min(60, Math.round(DURATION / 10)));
const here = path.dirname(fileURLToPath(import.meta.url));
const FRONTEND = path.resolve(here, '../../frontend');
// The client compiled into the host talks to this address; the sender's Chromium loads the same client from it.
const SERVICE = `http://localhost:${PORT}`;

const cache = fs.readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
const cacheValue = (name, fallback) => cache.match(new RegExp(`^${name}:[A-Z]+=(.*)$`, 'm'))?.[1] ?? fallback;
const origin = `http://${cacheValue('KELVORA_APP_HOST', 'kelvora.localhost')}:${cacheValue('KELVORA_APP_PORT', '34115')}`;
const dist = cacheValue('KELVORA_FRONTEND_DIST', '');
const devserverExe = process.env.KELVORA_DEVSERVER ?? path.join(buildDir, 'devserver', 'kelvora-devserver');

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvora-chat-memory-'));
const load = () => os.loadavg()[0].toFixed(1);
const mb = (kb) => (kb / 1024).toFixed(1);

/** The median of five readings a second apart: one reading moves by MBs while the page paints. */
async function pss(root) {
  const readings = [];
  for (let i = 0; i < 5; i += 1) {
    if (i) await sleep(1000);
    readings.push(treePss(root));
  }
  return readings.sort((a, b) => a.total - b.total)[2];
}

const describe = (label, reading) => `${label}: PSS ${mb(reading.total)} MB (${reading.each.map((p) => `${p.name} ${mb(p.pss)}`).join(', ')}; load average ${load()})`;

const hostPid = () => pidOfExecutable(exe);

/** Scrolls the timeline up a screen at a time, as a member turning the wheel, until `target` messages are in. */
async function loadOlder(session, target) {
  const started = Date.now();
  for (;;) {
    const state = await session.execute(`
      const timeline = document.querySelector('[data-testid="message-timeline"]');
      const scroller = timeline.querySelector('[data-virtuoso-scroller]');
      const loaded = Number(timeline.dataset.loaded);
      if (loaded < arguments[0] && timeline.dataset.hasOlder === 'true') {
        scroller.dispatchEvent(new WheelEvent('wheel', { deltaY: -800, bubbles: true }));
        scroller.scrollTop = Math.max(0, scroller.scrollTop - 800);
      }
      return { loaded, more: timeline.dataset.hasOlder === 'true' };`, [target]);
    if (state.loaded >= target || !state.more || Date.now() - started > 600_000) return state.loaded;
    await sleep(30);
  }
}

async function toBottom(session) {
  let last = -1;
  for (let still = 0; still < 10; ) {
    const top = await session.execute(`
      const scroller = document.querySelector('[data-testid="message-timeline"] [data-virtuoso-scroller]');
      scroller.scrollTop = scroller.scrollHeight;
      return scroller.scrollTop;`);
    still = top === last ? still + 1 : 0;
    last = top;
    await sleep(50);
  }
}

/** What the window holds besides its memory: DOM nodes and rows drawn, messages loaded. */
const pageState = (session) =>
  session.execute(`return {
    nodes: document.getElementsByTagName('*').length,
    rows: document.querySelectorAll('[data-testid="timeline-message"]').length,
    loaded: Number(document.querySelector('[data-testid="message-timeline"]')?.dataset.loaded ?? 0),
    focused: document.hasFocus(),
    visibility: document.visibilityState,
    title: document.title,
  };`);

if (await portTaken(PORT)) throw new Error(`port ${PORT} is in use; the compiled-in client can only reach a devserver there`);
if (!fs.existsSync(devserverExe)) throw new Error(`${devserverExe} is not built`);

// The floor first, alone on the machine: the bare view built against the same WebKitGTK, idle as long.
const bareView = path.join(work, 'bare-view');
const webkitFlags = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1', 'gtk+-3.0']).toString().trim().split(/\s+/);
execFileSync('cc', [path.join(here, 'bare-view.c'), '-o', bareView, ...webkitFlags]);

let devserver;
let driver;
let socket;
let bare;
try {
  bare = spawn(bareView, [], { stdio: 'ignore' });
  await sleep(IDLE * 1000);
  const floor = await pss(bare.pid);
  console.log(describe(`floor: bare WebKitGTK view, ${IDLE} s idle`, floor));
  bare.kill('SIGTERM');
  await new Promise((resolve) => (bare.exitCode !== null ? resolve() : bare.once('exit', resolve)));

  devserver = await startDevserver(devserverExe, path.join(work, 'data'), origin, ['--client-dir', dist]);

  // The sender signs in once in Chromium, which is closed before anything is measured.
  const chromium = await import(path.join(FRONTEND, 'e2e/lib/browser.mjs'));
  const steps = { ...(await import(path.join(FRONTEND, 'e2e/lib/app.mjs'))), ...(await import(path.join(FRONTEND, 'e2e/tests/chat-steps.mjs'))) };
  const browser = await chromium.launchBrowser({ lang: 'en' });
  const page = await browser.context.newPage();
  page.setDefaultTimeout(30_000);
  await page.goto(`${SERVICE}/auth/login`);
  await steps.signInNewDevice({ origin: SERVICE }, page, steps.MEMBER);
  await steps.chooseWorkspace(page, steps.LEGAL_DOMAIN);
  let group;
  for (const chat of (await steps.api(page, '/chats?is_group=true&type=team')).data ?? []) {
    const first = await steps.api(page, `/chats/${chat.id}/messages/cursor?direction=up`);
    if (!first.meta?.has_more) continue;
    const deep = await steps.api(page, `/chats/${chat.id}/messages/cursor?direction=up&messageId=${first.data.at(-1).id}`);
    if (deep.meta?.has_more) {
      group = { ...chat, pageSize: first.data.length };
      break;
    }
  }
  if (!group) throw new Error('no team group with a long history in the demo');
  const cookie = (await page.context().cookies()).map((entry) => `${entry.name}=${entry.value}`).join('; ');
  const workspaceId = await page.evaluate(() => JSON.parse(localStorage.getItem('workspace') ?? 'null')?.id);
  await browser.close();
  await chromium.closeSharedBrowser?.();

  driver = await startDriver({ ...process.env, APPDATA: path.join(work, 'appdata') });
  const session = await newSession(driver, exe, ['--automation']);
  const domain = await signIn(session);
  await session.navigate(`${await session.execute('return location.origin')}/w/${domain}/chat?chatId=${group.id}&chatType=groups`);
  await waitFor('the group timeline', () => present(session, '[data-testid="timeline-message"]'), 60_000, 200);
  await sleep(1000);
  const loaded = await loadOlder(session, group.pageSize * (PAGES + 1));
  await toBottom(session);
  console.log(`"${group.name}" (group ${group.id}): ${loaded} messages loaded (${Math.round(loaded / group.pageSize)} pages of ${group.pageSize})`);
  await sleep(IDLE * 1000);
  const host = hostPid();
  const start = await pss(host);
  const startState = await pageState(session);
  console.log(describe(`window at the chat route, ${IDLE} s idle`, start) + `; DOM nodes ${startState.nodes}, rows drawn ${startState.rows}; focused ${startState.focused}, ${startState.visibility}, title "${startState.title}"`);
  console.log(`chat route / bare view: ${(start.total / floor.total).toFixed(2)}x (budget 1.4x)`);

  // One message a second from the other member, over the realtime API as members send.
  const { io } = createRequire(path.join(FRONTEND, 'package.json'))('socket.io-client');
  socket = io(SERVICE, { path: '/socket.io', transports: ['websocket'], auth: { 'x-workspace-id': String(workspaceId) }, extraHeaders: { cookie, origin: SERVICE } });
  await new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  });
  const began = Date.now();
  let sent = 0;
  let refused = 0;
  let highest = start.total;
  for (let second = 1; second <= DURATION; second += 1) {
    socket.emit(
      'chat:message:send',
      { chatId: String(group.id), content: `<p>Memory bench message ${second}</p>`, attachmentsIds: [], tempMessageId: `bench_${second}`, mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false, checklist: [] },
      (reply) => (reply?.ok ? (sent += 1) : (refused += 1)),
    );
    const wait = began + second * 1000 - Date.now();
    if (wait > 0) await sleep(wait);
    if (second % SAMPLE_EVERY === 0 && second < DURATION) {
      const now = await pss(host);
      highest = Math.max(highest, now.total);
      const state = await pageState(session);
      console.log(`  +${second} s: PSS ${mb(now.total)} MB (${(now.total - start.total) / 1024 >= 0 ? '+' : ''}${mb(now.total - start.total)}); DOM nodes ${state.nodes}, loaded ${state.loaded}, focused ${state.focused}, title "${state.title}" (load average ${load()})`);
    }
  }
  await waitFor('the last message in the window', async () => (await pageState(session)).loaded >= loaded + sent, 30_000, 500).catch(() => {});
  await sleep(2000);
  const end = await pss(host);
  const endState = await pageState(session);
  console.log(describe(`after ${DURATION} s of one message a second (${sent} sent, ${refused} refused)`, end) + `; DOM nodes ${endState.nodes}, loaded ${endState.loaded}`);
  console.log(
    `growth over ${DURATION} s: PSS ${mb(end.total - start.total)} MB (highest sample +${mb(highest - start.total)} MB); DOM nodes ${startState.nodes} -> ${endState.nodes} (budget 5 MB over 600 s; load average ${load()})`,
  );
  await session.close().catch(() => {});
} finally {
  // With JSC_logGC=1 in the environment the web process reports every collection and the heap
  // it leaves: STDERR_LOG=<file> keeps what the window printed.
  if (process.env.STDERR_LOG && driver) fs.writeFileSync(process.env.STDERR_LOG, driver.stderr());
  socket?.close();
  if (bare && bare.exitCode === null) bare.kill('SIGTERM');
  await driver?.stop();
  const pid = hostPid();
  if (pid) process.kill(pid, 'SIGTERM');
  await devserver?.stop();
  fs.rmSync(work, { recursive: true, force: true });
}
