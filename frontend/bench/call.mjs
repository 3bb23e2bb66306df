// A two-person task call in Chromium with fake camera and microphone, through the devserver and
// the development media service.
// Join: B's click on "Join Now" → B's room connected, and → the first frame of A's camera drawn
// in B's window (A has camera and microphone on); median of `rounds` calls, each a new session.
// Load: the joiner's Chromium (every process of it) over 30 s: CPU time, its page's main-thread
// busy time and JS heap, and the PSS of its processes; first at the task thread without a call
// (the floor, same page, same run), then in the call with B's camera off, then on.
// Usage (from frontend/): node bench/call.mjs [rounds] [seconds]   (KELVORA_DEVSERVER=path to pick a build)
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chooseWorkspace, MEMBER, OWNER, signInNewDevice } from '../e2e/lib/app.mjs';
import { CHROMIUM, FLAGS } from '../e2e/lib/browser.mjs';
import { buildClient, findDevserver, freePort, startDevserver } from '../e2e/lib/devserver.mjs';
import { mediaServiceAvailable, startMediaService } from '../e2e/lib/mediaService.mjs';
import { processTree } from './lib/processes.mjs';
import { api, LEGAL_DOMAIN, loadAverage, round1 } from './lib/benchApp.mjs';

const rounds = Number(process.argv[2] ?? 5);
const seconds = Number(process.argv[3] ?? 30);
const MEDIA_FLAGS = ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream', '--autoplay-policy=no-user-gesture-required'];
const TICKS = 100; // USER_HZ on Linux

if (!mediaServiceAvailable()) {
  console.log('skipped: the development media service is not installed (mediaservice/node_modules)');
  process.exit(0);
}

const port = await freePort();
const origin = `http://127.0.0.1:${port}`;
const clientDir = mkdtempSync(join(tmpdir(), 'kelvora-call-bench-'));
buildClient(origin, clientDir);
const media = await startMediaService({ port: await freePort(), webhookUrl: `${origin}/__media/webhook` });
const server = await startDevserver({ binary: process.env.KELVORA_DEVSERVER ?? findDevserver(), port, clientDir, extraArgs: ['--media-url', media.url] });
const browsers = [];

/** CPU seconds (user + system) and PSS in MB of a process tree. */
function usage(rootPid) {
  let ticks = 0;
  let pssKb = 0;
  for (const pid of processTree(rootPid)) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
      pssKb += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0);
    } catch {
      // gone meanwhile
    }
  }
  return { cpu: ticks / TICKS, pss: pssKb / 1024 };
}

/** Chromium processes started by this script, by pid. */
function ourChromiums() {
  const cmdline = (pid) => {
    try {
      return readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    } catch {
      return '';
    }
  };
  return new Set(processTree(process.pid).filter((pid) => pid !== process.pid && cmdline(pid).includes('--remote-debugging-pipe')));
}

/** A member in a Chromium of their own at the memo task's thread. */
async function member(email) {
  const before = ourChromiums();
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: [...FLAGS, '--lang=en', ...MEDIA_FLAGS] });
  browsers.push(browser);
  // The browser process is the one started by this launch; its descendants are its renderers and helpers.
  const pid = [...ourChromiums()].find((p) => !before.has(p));
  const context = await browser.newContext({ locale: 'en', viewport: { width: 1280, height: 800 } });
  await context.grantPermissions(['microphone', 'camera'], { origin });
  const page = await context.newPage();
  page.setDefaultTimeout(60_000);
  await page.goto(`${origin}/auth/login`);
  await signInNewDevice(server, page, email);
  await chooseWorkspace(page, LEGAL_DOMAIN);
  await page.getByTestId('chat-view').waitFor();
  const cases = (await api(page, '/chats?type=case')).data.find((c) => c.name === 'قضية شركة النور ضد مؤسسة الأفق');
  const memo = (await api(page, `/threads?chat_id=${cases.id}`)).data.find((t) => t.name === 'إعداد مذكرة الدفاع');
  const me = (await api(page, '/profile/my-info')).data;
  await page.goto(`${origin}/w/${LEGAL_DOMAIN}/chat?chatId=${cases.id}&chatType=cases`);
  await page.locator(`[data-testid="thread-row"][data-id="${memo.id}"]`).click();
  await page.locator(`[data-testid="thread-pane"][data-conversation-id="${memo.id}"]`).waitFor();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  return { page, cdp, pid, identity: `member-${me.member_id}`, chatId: cases.id };
}

const pressed = (page, id) => page.locator(`[data-testid="${id}"][aria-pressed="true"]`);

/** A starts the call with camera and microphone on. */
async function hostStarts(a) {
  await a.page.getByTestId('call-button').click();
  await a.page.locator('[data-testid="call-window"][data-connection="connected"]').waitFor();
  await a.page.getByTestId('call-mic').click();
  await pressed(a.page, 'call-mic').waitFor();
  await a.page.getByTestId('call-camera').click();
  await pressed(a.page, 'call-camera').waitFor();
}

/** B's click on "Join Now" → connected, → first frame of A's camera presented; timed inside B's page. */
async function timedJoin(b, hostIdentity) {
  await b.page.getByTestId('call-pill').click();
  await b.page.getByTestId('call-join').waitFor();
  await b.page.evaluate((host) => {
    window.__joinTiming = new Promise((resolve) => {
      document.querySelector('[data-testid="call-join"]').addEventListener(
        'click',
        () => {
          const clicked = performance.now();
          let connected = null;
          let done = false;
          const watched = new Set();
          const check = () => {
            if (done) return;
            if (connected === null && document.querySelector('[data-testid="call-window"][data-connection="connected"]')) connected = performance.now() - clicked;
            for (const video of document.querySelectorAll(`[data-testid="call-window"] [data-identity="${host}"] video`)) {
              if (watched.has(video)) continue;
              watched.add(video);
              video.requestVideoFrameCallback((now) => {
                done = true;
                resolve({ connected: connected ?? now - clicked, frame: now - clicked });
              });
            }
            requestAnimationFrame(check);
          };
          check();
        },
        { capture: true, once: true },
      );
    });
  }, hostIdentity);
  await b.page.getByTestId('call-join').click();
  return b.page.evaluate(() => window.__joinTiming);
}

async function endCall(page) {
  await page.getByTestId('call-end').click();
  await page.getByTestId('call-window').waitFor({ state: 'detached' });
}

/** Waits until the conversation has no active session, so the next click starts a new one. */
async function sessionGone(page, chatId) {
  for (let i = 0; i < 200; i += 1) {
    if (!(await api(page, `/video-chat/sessions/chat/${chatId}/active`)).data) return;
    await page.waitForTimeout(100);
  }
  throw new Error('the session did not end');
}

/** The joiner's Chromium over `seconds`: CPU share of one core, main-thread busy share, heap, PSS. */
async function load(b) {
  const metric = async () => Object.fromEntries((await b.cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = usage(b.pid);
  const m0 = await metric();
  await b.page.waitForTimeout(seconds * 1000); // the measured window itself, not a synchronisation
  const after = usage(b.pid);
  const m1 = await metric();
  await b.cdp.send('HeapProfiler.collectGarbage');
  const heap = (await metric()).JSHeapUsedSize / 1024 / 1024;
  return {
    cpu: round1(((after.cpu - before.cpu) / seconds) * 100),
    mainThread: round1(((m1.TaskDuration - m0.TaskDuration) / seconds) * 100),
    heap: round1(heap),
    pss: Math.round(after.pss),
  };
}

const median = (values) => {
  const sorted = [...values].sort((x, y) => x - y);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

try {
  const a = await member(OWNER);
  const b = await member(MEMBER);

  const joins = [];
  for (let round = 0; round < rounds; round += 1) {
    await hostStarts(a);
    joins.push(await timedJoin(b, a.identity));
    await endCall(b.page);
    await endCall(a.page);
    await sessionGone(a.page, a.chatId);
  }

  const floor = await load(b);
  await hostStarts(a);
  await timedJoin(b, a.identity);
  const cameraOff = await load(b);
  await b.page.getByTestId('call-camera').click();
  await pressed(b.page, 'call-camera').waitFor();
  const cameraOn = await load(b);

  const fmt = (values) => values.map((v) => Math.round(v)).join(', ');
  console.log(`load average ${loadAverage()} (2 cores shared with other work)`);
  console.log(`join click → connected: median ${Math.round(median(joins.map((j) => j.connected)))} ms (${fmt(joins.map((j) => j.connected))})`);
  console.log(`join click → first remote frame: median ${Math.round(median(joins.map((j) => j.frame)))} ms (${fmt(joins.map((j) => j.frame))})`);
  console.log(`joiner over ${seconds} s     CPU (all processes, % of one core)  page main thread busy  JS heap after GC  PSS`);
  for (const [name, r] of [
    ['at the thread, no call', floor],
    ['in call, camera off   ', cameraOff],
    ['in call, camera on    ', cameraOn],
  ])
    console.log(`${name}    ${String(r.cpu).padStart(6)} %                          ${String(r.mainThread).padStart(5)} %               ${String(r.heap).padStart(5)} MB          ${r.pss} MB`);
  // The floor is close to idle, so the call's cost is told as the difference, not a ratio.
  const over = (r) => `CPU +${round1(r.cpu - floor.cpu)} % of a core, heap +${round1(r.heap - floor.heap)} MB, PSS +${r.pss - floor.pss} MB`;
  console.log(`the call over the floor: camera off ${over(cameraOff)}; camera on ${over(cameraOn)}`);
} finally {
  for (const browser of browsers) await browser.close().catch(() => {});
  await server.stop();
  await media.stop();
  rmSync(clientDir, { recursive: true, force: true });
}
