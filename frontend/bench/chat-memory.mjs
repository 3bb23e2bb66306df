// Memory of the chat route in Debian's Chromium against the real devserver and its demo: the
// 5,000-message group open with 50 older pages loaded, after a minute idle, beside a one-line page
// in the same Chromium (same flags, same window size) as the floor; then the growth over a stretch of
// one incoming message per second, sent by another member over the realtime API as members do.
// Memory is the PSS of every process of the browser (browser, zygotes, renderers, GPU, network),
// read from /proc/<pid>/smaps_rollup, and their private memory (USS): PSS shares each library page
// among every process of the machine that maps it, so other browsers running beside the bench move
// it by tens of MB; the private part is this browser's alone and is the steadier figure for growth.
// Even that moves when another Chromium starts or stops on the machine: library pages it maps too
// turn from private to shared and back. The dirty private part (heaps, JIT code) does not.
// Each sample is taken as found and again after a forced garbage collection of the page.
// Usage (from frontend/): node bench/chat-memory.mjs
//   DURATION=600  seconds of incoming messages (the real figure; shorten it for a try)
//   IDLE=60       seconds idle before the first sample (the floor page waits as long)
//   PAGES=50      older pages loaded before idling
//   KELVORA_DEVSERVER=path picks a devserver build
import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { io } from 'socket.io-client';
import { chooseWorkspace, closeAll, MEMBER, OWNER, signInNewDevice } from '../e2e/lib/app.mjs';
import { closeSharedBrowser, CHROMIUM, FLAGS } from '../e2e/lib/browser.mjs';
import { processTree } from './lib/processes.mjs';
import { api, LEGAL_DOMAIN, loadAverage, longHistoryPageSize, round1, startBenchApp } from './lib/benchApp.mjs';

const DURATION = Number(process.env.DURATION ?? 600);
const IDLE = Number(process.env.IDLE ?? 60);
const PAGES = Number(process.env.PAGES ?? 50);
const SAMPLE_EVERY = Math.max(20, Math.min(60, Math.round(DURATION / 10)));
const LANG = 'ar';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const mb = (kb) => round1(kb / 1024);

/** Summed PSS (kB) of a browser's processes, with the count and the largest. */
function browserPss(rootPid) {
  let total = 0;
  let uss = 0;
  let dirty = 0;
  const each = [];
  for (const pid of processTree(rootPid)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const pss = Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
      const own = Number(/^Private_Clean:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0) + Number(/^Private_Dirty:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
      uss += own;
      dirty += Number(/^Private_Dirty:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
      const type = /--type=([\w-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' '))?.[1] ?? 'browser';
      total += pss;
      each.push({ type, pss });
    } catch {
      // gone meanwhile
    }
  }
  return { total, uss, dirty, processes: each.length, byType: each.sort((a, b) => b.pss - a.pss) };
}

async function launch() {
  const server = await chromium.launchServer({ executablePath: CHROMIUM, headless: true, args: [...FLAGS, `--lang=${LANG}`] });
  const browser = await chromium.connect(server.wsEndpoint());
  const context = await browser.newContext({ locale: LANG, viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  page.setDefaultTimeout(30_000);
  return {
    page,
    pid: server.process().pid,
    async close() {
      await browser.close().catch(() => {});
      await server.close().catch(() => {});
    },
  };
}

const medianOf = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

/**
 * PSS as found, then after a full collection in the page: the median of five readings a second
 * apart (a single reading moves by tens of MB as the renderer and the GPU process draw).
 */
async function sample(browser) {
  const readings = async () => {
    const list = [];
    for (let i = 0; i < 5; i += 1) {
      if (i) await sleep(1000);
      list.push(browserPss(browser.pid));
    }
    return list.sort((a, b) => a.uss - b.uss)[2];
  };
  const raw = await readings();
  const cdp = await browser.page.context().newCDPSession(browser.page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('Performance.enable');
  const { metrics } = await cdp.send('Performance.getMetrics');
  await cdp.detach();
  await sleep(2000);
  const collected = await readings();
  const metric = (name) => metrics.find((entry) => entry.name === name)?.value ?? NaN;
  return { raw, collected, heapMB: round1(metric('JSHeapUsedSize') / 1048576), nodes: metric('Nodes'), listeners: metric('JSEventListeners'), census: await census(browser.page) };
}

/**
 * Where the DOM nodes are: those in the document by region (the renderer's node count also holds
 * nodes no longer in the document that the collector has not freed yet).
 */
const census = (page) =>
  page.evaluate(() => {
    const count = (root) => {
      if (!root) return 0;
      let n = 0;
      const walker = document.createTreeWalker(root, NodeFilter.SHOW_ALL);
      while (walker.nextNode()) n += 1;
      return n + 1;
    };
    const timeline = document.querySelector('[data-testid="message-timeline"]');
    const rows = [...document.querySelectorAll('[data-testid="timeline-message"]')];
    const list = document.querySelector('[data-testid="conversation-list"]');
    return {
      document: count(document),
      head: count(document.head),
      timeline: count(timeline),
      rows: rows.length,
      perRow: rows.length ? Math.round(rows.reduce((sum, row) => sum + count(row), 0) / rows.length) : 0,
      list: count(list),
      outsideRoot: [...document.body.children].filter((child) => child.id !== 'root').reduce((sum, child) => sum + count(child), 0),
    };
  });

const where = (c) => `in the document ${c.document}: timeline ${c.timeline} (${c.rows} rows, ${c.perRow} nodes each), list ${c.list}, head ${c.head}, outside the app's root ${c.outsideRoot}`;

const describe = (label, s) =>
  `${label}: private ${mb(s.raw.uss)} MB as found, ${mb(s.collected.uss)} MB after GC (of which dirty ${mb(s.collected.dirty)} MB); PSS ${mb(s.raw.total)} / ${mb(s.collected.total)} MB (${s.collected.processes} processes: ${s.collected.byType
    .map((p) => `${p.type} ${mb(p.pss)}`)
    .join(', ')}); JS heap after GC ${s.heapMB} MB, DOM nodes ${s.nodes} (${where(s.census)}), listeners ${s.listeners} (load average ${loadAverage()})`;

/** The demo's long history among the team groups: the one whose second page still has more. */
async function longGroup(page) {
  for (const chat of (await api(page, '/chats?is_group=true&type=team')).data ?? []) {
    const pageSize = await longHistoryPageSize(page, chat.id);
    if (pageSize) return { ...chat, pageSize };
  }
  throw new Error('no team group with a long history in the demo');
}

/** Scrolls the timeline up, a screen per frame, until `target` messages are in (or none are left). */
const loadOlder = (page, target) =>
  page.evaluate(
    (target) =>
      new Promise((resolve) => {
        const timeline = document.querySelector('[data-testid="message-timeline"]');
        const scroller = timeline.querySelector('[data-virtuoso-scroller]');
        const started = performance.now();
        const tick = () => {
          const loaded = Number(timeline.dataset.loaded);
          if (loaded >= target || timeline.dataset.hasOlder !== 'true' || performance.now() - started > 300_000) return resolve(loaded);
          // A wheel turn, as a member scrolls: the timeline asks for older pages only once scrolled by hand.
          scroller.dispatchEvent(new WheelEvent('wheel', { deltaY: -800, bubbles: true }));
          scroller.scrollTop = Math.max(0, scroller.scrollTop - 800);
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    target,
  );

/** Back to the newest message, as a member reading along would be when messages come in. */
const toBottom = (page) =>
  page.evaluate(
    () =>
      new Promise((resolve) => {
        const scroller = document.querySelector('[data-testid="message-timeline"] [data-virtuoso-scroller]');
        let still = 0;
        let last = -1;
        const tick = () => {
          scroller.scrollTop = scroller.scrollHeight;
          still = scroller.scrollTop === last ? still + 1 : 0;
          last = scroller.scrollTop;
          if (still >= 10) return resolve(scroller.scrollTop);
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
  );

/** Another member's realtime connection, from its sign-in cookie, that writes into the group. */
async function senderSocket(server, cookie, workspaceId) {
  const socket = io(server.origin, { path: '/socket.io', transports: ['websocket'], auth: { 'x-workspace-id': String(workspaceId) }, extraHeaders: { cookie, origin: server.origin } });
  await new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  });
  return socket;
}

const app = await startBenchApp('memory');
const { server } = app;
let floorBrowser;
let appBrowser;
let socket;
try {
  // The sender signs in once in a browser of its own, which is closed before anything is measured.
  const { page: senderPage } = await app.signIn(MEMBER);
  const cookie = (await senderPage.context().cookies()).map((entry) => `${entry.name}=${entry.value}`).join('; ');
  const workspaceId = await senderPage.evaluate(() => JSON.parse(localStorage.getItem('workspace') ?? 'null')?.id);
  await closeAll();
  await closeSharedBrowser();

  // Floor: a one-line page in the same Chromium, idle as long.
  floorBrowser = await launch();
  await floorBrowser.page.goto('data:text/html,<!doctype html><meta charset="utf-8"><p>Kelvora</p>');
  await sleep(IDLE * 1000);
  const floor = await sample(floorBrowser);
  console.log(describe(`floor (one-line page, ${IDLE} s idle)`, floor));
  await floorBrowser.close();
  floorBrowser = undefined;

  appBrowser = await launch();
  const { page } = appBrowser;
  await page.goto(`${server.origin}/auth/login`);
  await signInNewDevice(server, page, OWNER);
  await chooseWorkspace(page, LEGAL_DOMAIN);
  await page.getByTestId('chat-view').waitFor();
  const group = await longGroup(page);
  await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${group.id}&chatType=groups`);
  await page.locator('[data-testid="timeline-message"]').first().waitFor();
  await sleep(1000);
  const loaded = await loadOlder(page, group.pageSize * (PAGES + 1));
  await toBottom(page);
  console.log(`"${group.name}" (group ${group.id}): ${loaded} messages loaded (${Math.round(loaded / group.pageSize)} pages of ${group.pageSize})`);
  await sleep(IDLE * 1000);
  const start = await sample(appBrowser);
  console.log(describe(`chat route, ${IDLE} s idle`, start));
  console.log(
    `chat route / floor: private ${round1(start.collected.uss / floor.collected.uss)}x after GC (${round1(start.raw.uss / floor.raw.uss)}x as found); PSS ${round1(start.collected.total / floor.collected.total)}x after GC (the issue's floor is the desktop's bare WebKitGTK view; this is Chromium's one-line page)`,
  );

  // One message per second from the other member; the page reads along at the bottom.
  socket = await senderSocket(server, cookie, workspaceId);
  const samples = [{ at: 0, ...start }];
  const began = Date.now();
  let sent = 0;
  let failed = 0;
  for (let second = 1; second <= DURATION; second += 1) {
    socket.emit('chat:message:send', { chatId: String(group.id), content: `<p>Memory bench message ${second}</p>`, attachmentsIds: [], tempMessageId: `bench_${second}`, mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false, checklist: [] }, (reply) =>
      reply?.ok ? (sent += 1) : (failed += 1),
    );
    const wait = began + second * 1000 - Date.now();
    if (wait > 0) await sleep(wait);
    if (second % SAMPLE_EVERY === 0 && second < DURATION) {
      const now = await sample(appBrowser);
      samples.push({ at: second, ...now });
      console.log(`  +${second} s: private ${mb(now.raw.uss)} MB as found, ${mb(now.collected.uss)} MB after GC (dirty ${mb(now.collected.dirty)} MB); PSS ${mb(now.raw.total)} / ${mb(now.collected.total)} MB; JS heap ${now.heapMB} MB, DOM nodes ${now.nodes} (${where(now.census)}) (load average ${loadAverage()})`);
    }
  }
  await page.waitForFunction((n) => document.querySelectorAll('[data-testid="timeline-message"]').length > 0 && Number(document.querySelector('[data-testid="message-timeline"]')?.dataset.loaded) >= n, loaded + sent, { timeout: 30_000 }).catch(() => {});
  await sleep(2000);
  const end = await sample(appBrowser);
  samples.push({ at: DURATION, ...end });
  console.log(describe(`after ${DURATION} s of one message per second (${sent} sent, ${failed} refused)`, end));
  const maxCollected = Math.max(...samples.map((s) => s.collected.uss));
  console.log(
    `growth over ${DURATION} s: private ${round1((end.collected.uss - start.collected.uss) / 1024)} MB after GC, of it dirty ${round1((end.collected.dirty - start.collected.dirty) / 1024)} MB (${round1((end.raw.uss - start.raw.uss) / 1024)} MB as found; highest sample +${round1((maxCollected - start.collected.uss) / 1024)} MB); PSS ${round1((end.collected.total - start.collected.total) / 1024)} MB after GC; JS heap ${start.heapMB} -> ${end.heapMB} MB; DOM nodes ${start.nodes} -> ${end.nodes} (budget: 5 MB over 600 s) (load average ${loadAverage()})`,
  );
} finally {
  socket?.close();
  await floorBrowser?.close();
  await appBrowser?.close();
  await app.stop();
}
