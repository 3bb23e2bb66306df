// The hover toolbar's cost on a long timeline, in Debian's Chromium against the devserver:
// frame times while the pointer moves over 50 messages (each shows its toolbar in turn), against
// a floor measured in the same run along the same path with the rows out of the pointer's reach
// (same scrolling and painting, no toolbar). Also the time from entering a message to the
// toolbar being painted.
// Usage: node bench/message-toolbar.mjs   (RUNS=3 by default; CLIENT_DIR reuses a build made
//        for the same port with PORT)
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { closeAll, OWNER } from '../e2e/lib/app.mjs';
import { closeSharedBrowser } from '../e2e/lib/browser.mjs';
import { buildClient, findDevserver, freePort, startDevserver } from '../e2e/lib/devserver.mjs';
import { api, LEGAL_DOMAIN, memberAtChat } from '../e2e/tests/chat-steps.mjs';

const RUNS = Number(process.env.RUNS ?? 3);
const MESSAGES = 50;
const binary = findDevserver();
if (!binary) {
  console.log('skipped: no devserver executable');
  process.exit(0);
}

const percentile = (list, p) => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : NaN;
};
const ms = (value) => `${value.toFixed(1)} ms`;

// For every toolbar that appears, the time since its message was entered (installed once the
// timeline is drawn).
const TOOLBAR_PROBE = () => {
  window.__toolbarDelays = [];
  let entered = 0;
  document.addEventListener('mouseover', () => (entered = performance.now()), true);
  new MutationObserver((records) => {
    for (const record of records)
      for (const node of record.addedNodes)
        if (node instanceof HTMLElement && (node.matches('[data-testid="message-toolbar"]') || node.querySelector('[data-testid="message-toolbar"]'))) {
          const at = entered;
          requestAnimationFrame(() => requestAnimationFrame(() => window.__toolbarDelays.push(performance.now() - at)));
        }
  }).observe(document.body, { childList: true, subtree: true });
};

// Frame deltas, and for every toolbar that appears the time since its message was entered.
const PROBES = () => {
  window.__frames = [];
  let recording = false;
  let last = performance.now();
  const loop = (now) => {
    if (recording) window.__frames.push(now - last);
    last = now;
    requestAnimationFrame(loop);
  };
  requestAnimationFrame(loop);
  window.__record = (on) => {
    recording = on;
    last = performance.now();
  };
};

/** Moves the pointer down over the drawn messages, scrolling up a screen at a time, until 50 were crossed. */
async function sweep(page) {
  const scroller = page.locator('[data-testid="message-timeline"] [data-virtuoso-scroller]');
  const view = await scroller.boundingBox();
  const crossed = new Set();
  for (let round = 0; round < 20 && crossed.size < MESSAGES; round += 1) {
    const boxes = await page.locator('[data-testid="timeline-message"]').evaluateAll((rows, top) =>
      rows.map((row) => ({ id: row.dataset.messageKey, box: row.getBoundingClientRect().toJSON() })).filter((row) => row.box.bottom > top),
      view.y,
    );
    for (const { id, box } of boxes) {
      if (crossed.size >= MESSAGES || box.top < view.y || box.bottom > view.y + view.height) continue;
      crossed.add(id);
      // Across the message in a few steps, as a hand does.
      await page.mouse.move(view.x + view.width * 0.3, box.top + box.height / 2, { steps: 4 });
      await page.mouse.move(view.x + view.width * 0.7, box.top + box.height / 2, { steps: 4 });
    }
    await page.mouse.wheel(0, -view.height * 0.8);
    await page.waitForTimeout(150);
  }
  return crossed.size;
}

async function measure(server, page, chat, floor) {
  await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${chat.id}&chatType=groups`);
  await page.locator('[data-testid="timeline-message"]').first().waitFor();
  await page.waitForTimeout(800);
  await page.evaluate(TOOLBAR_PROBE);
  // The floor: the rows take no pointer events, so nothing is entered and no toolbar shows.
  if (floor) await page.addStyleTag({ content: '[data-testid="timeline-message"] { pointer-events: none !important; }' });
  await page.evaluate(() => window.__record(true));
  const crossed = await sweep(page);
  await page.evaluate(() => window.__record(false));
  const { frames, delays } = await page.evaluate(() => ({ frames: window.__frames.slice(1), delays: window.__toolbarDelays }));
  return { crossed, frames, delays };
}

const port = Number(process.env.PORT ?? (await freePort()));
const clientDir = process.env.CLIENT_DIR ?? mkdtempSync(join(tmpdir(), 'kelvora-bench-toolbar-'));
if (!process.env.CLIENT_DIR || !existsSync(join(clientDir, 'index.html'))) buildClient(`http://127.0.0.1:${port}`, clientDir);
const server = await startDevserver({ binary, port, clientDir });
try {
  const { page } = await memberAtChat(server, OWNER);
  await page.addInitScript(PROBES);
  const group = (await api(page, '/chats?is_group=true&type=team')).data[0];
  const response = await fetch(`${server.origin}/__dev/generate-messages`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', origin: server.origin },
    body: JSON.stringify({ chatId: String(group.id), count: 400 }),
  });
  if (!response.ok) throw new Error(`generating messages: ${response.status}`);
  const results = { toolbar: [], floor: [] };
  for (let run = 0; run < RUNS; run += 1) {
    results.floor.push(await measure(server, page, group, true));
    results.toolbar.push(await measure(server, page, group, false));
  }
  for (const [label, list] of Object.entries(results)) {
    const frames = list.flatMap((result) => result.frames);
    const delays = list.flatMap((result) => result.delays);
    console.log(
      `${label.padEnd(8)} ${list.map((result) => result.crossed).join('/')} messages crossed in ${RUNS} runs: frames p50 ${ms(percentile(frames, 50))}, p95 ${ms(percentile(frames, 95))}, max ${ms(Math.max(...frames))}, over 16.7 ms ${((frames.filter((f) => f > 16.7).length / frames.length) * 100).toFixed(1)}%` +
        (delays.length ? `; toolbars shown ${delays.length}, enter → painted p50 ${ms(percentile(delays, 50))}, p95 ${ms(percentile(delays, 95))}` : ''),
    );
  }
  const p95 = (name) => percentile(results[name].flatMap((result) => result.frames), 95);
  console.log(`ratio of p95 frame time, toolbar / floor: ${(p95('toolbar') / p95('floor')).toFixed(2)}`);
} finally {
  await closeAll();
  await closeSharedBrowser();
  await server.stop();
  if (!process.env.CLIENT_DIR) rmSync(clientDir, { recursive: true, force: true });
}
