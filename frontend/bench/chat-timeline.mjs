// Message timeline figures, in Debian's Chromium against the real devserver and its demo:
// opening the big conversation, scrolling back through 2,000 messages, 1,000 incoming
// message events, and the document after 50 pages.
// Usage: node bench/chat-timeline.mjs   (RUNS=5 by default for the opening time;
//        ONLY=open, ONLY=scroll or ONLY=events measures that part alone)
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { closeAll, OWNER } from '../e2e/lib/app.mjs';
import { closeSharedBrowser } from '../e2e/lib/browser.mjs';
import { buildClient, findDevserver, freePort, startDevserver } from '../e2e/lib/devserver.mjs';
import { api, LEGAL_DOMAIN, memberAtChat } from '../e2e/tests/chat-steps.mjs';
import { loadAverage, longHistoryPageSize } from './lib/benchApp.mjs';

const RUNS = Number(process.env.RUNS ?? 5);
const ONLY = process.env.ONLY;
const part = (name) => !ONLY || ONLY === name;
const binary = findDevserver();
if (!binary) {
  console.log('skipped: no devserver executable');
  process.exit(0);
}

const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted.length ? (sorted[(sorted.length - 1) >> 1] + sorted[sorted.length >> 1]) / 2 : NaN;
};
const percentile = (list, p) => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};
const ms = (value) => `${value.toFixed(1)} ms`;

// Frame deltas and the synchronous cost of every socket frame, noted from inside the page.
const PROBES = () => {
  window.__frames = [];
  window.__socketCosts = [];
  let last = performance.now();
  const loop = (now) => {
    window.__frames.push(now - last);
    last = now;
    requestAnimationFrame(loop);
  };
  requestAnimationFrame(loop);
  const descriptor = Object.getOwnPropertyDescriptor(WebSocket.prototype, 'onmessage');
  Object.defineProperty(WebSocket.prototype, 'onmessage', {
    configurable: true,
    get() {
      return descriptor.get.call(this);
    },
    set(handler) {
      descriptor.set.call(this, (event) => {
        const started = performance.now();
        handler.call(this, event);
        if (typeof event.data === 'string' && event.data.includes('chat:message:new')) window.__socketCosts.push(performance.now() - started);
      });
    },
  });
};

async function biggestConversation(page) {
  const lists = await Promise.all(['?is_group=false', '?is_group=true&type=team', '?type=case'].map((query) => api(page, `/chats${query}`)));
  const all = lists.flatMap((envelope, index) => (envelope.data ?? []).map((chat) => ({ ...chat, chatType: ['chat', 'groups', 'cases'][index] })));
  const named = process.env.BIG_CHAT ? all.find((chat) => String(chat.id) === process.env.BIG_CHAT || chat.name === process.env.BIG_CHAT) : undefined;
  if (named) return named;
  // The demo's long history: the conversation whose newest page reaches furthest back is not
  // known from the list, so ask each for its second page and keep the one that still has more.
  for (const chat of all) {
    const pageSize = await longHistoryPageSize(page, chat.id);
    if (pageSize) return { ...chat, pageSize };
  }
  throw new Error('no conversation with a long history in the demo');
}

/** Click on the row → its first message row in the document, two frames later (painted). */
const clickToPaint = (page, id) =>
  page.evaluate(
    (id) =>
      new Promise((resolve) => {
        const started = performance.now();
        const painted = () => document.querySelector(`[data-testid="conversation-pane"][data-conversation-id="${id}"] [data-testid="timeline-message"]`);
        const done = () => requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - started)));
        const observer = new MutationObserver(() => {
          if (!painted()) return;
          observer.disconnect();
          done();
        });
        observer.observe(document.body, { childList: true, subtree: true });
        document.querySelector(`[data-testid="conversation-row"][data-id="${id}"]`).click();
      }),
    String(id),
  );

/**
 * Cold: a fresh document each run, nothing of the timeline cached. Floor, same run: the same click
 * once its newest page is in memory (after a visit to another conversation), so only the drawing
 * of the same rows is left.
 */
async function openTime(server, page, chat) {
  const cold = [];
  const cached = [];
  for (let run = 0; run < RUNS; run += 1) {
    await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatType=${chat.chatType}`);
    await page.locator(`[data-testid="conversation-row"][data-id="${chat.id}"]`).waitFor();
    await page.waitForTimeout(300);
    cold.push(await clickToPaint(page, chat.id));
    const other = await page.locator(`[data-testid="conversation-row"]:not([data-id="${chat.id}"])`).first().getAttribute('data-id');
    await page.locator(`[data-testid="conversation-row"][data-id="${other}"]`).click();
    await page.locator(`[data-testid="conversation-pane"][data-conversation-id="${other}"]`).waitFor();
    await page.waitForTimeout(300);
    cached.push(await clickToPaint(page, chat.id));
  }
  return { cold, cached };
}

/** Scrolls up like a fast wheel until `target` messages are loaded and the top is reached. */
async function scrollBack(page, target, stepPx = 500) {
  return page.evaluate(
    ({ target, stepPx }) =>
      new Promise((resolve) => {
        const timeline = document.querySelector('[data-testid="message-timeline"]');
        const scroller = timeline.querySelector('[data-virtuoso-scroller]');
        const startFrame = window.__frames.length;
        const started = performance.now();
        const tick = () => {
          const loaded = Number(timeline.dataset.loaded);
          const more = timeline.dataset.hasOlder === 'true';
          if ((loaded >= target || !more) && scroller.scrollTop <= 0) {
            resolve({ frames: window.__frames.slice(startFrame), loaded, seconds: (performance.now() - started) / 1000 });
            return;
          }
          if (performance.now() - started > 240_000) {
            resolve({ frames: window.__frames.slice(startFrame), loaded, seconds: (performance.now() - started) / 1000, timedOut: true });
            return;
          }
          scroller.scrollTop = Math.max(0, scroller.scrollTop - stepPx);
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    { target, stepPx },
  );
}

async function heapAndNodes(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('Performance.enable');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const metric = (name) => metrics.find((entry) => entry.name === name)?.value ?? NaN;
  const elements = await page.evaluate(() => document.getElementsByTagName('*').length);
  const rows = await page.locator('[data-testid="timeline-message"]').count();
  return { heapMB: metric('JSHeapUsedSize') / 1048576, domNodes: metric('Nodes'), elements, rows };
}

/** The renderer main thread's busy time so far (s): all tasks, script, layout and style. */
async function mainThreadTimes(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  const metric = (name) => metrics.find((entry) => entry.name === name)?.value ?? 0;
  return { task: metric('TaskDuration'), script: metric('ScriptDuration'), layout: metric('LayoutDuration') + metric('RecalcStyleDuration') };
}

async function incomingEvents(server, page, chat, me, count = 1000) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.evaluate(() => {
    window.__socketCosts = [];
    window.__markFrame = window.__frames.length;
  });
  const busyBefore = await mainThreadTimes(cdp);
  const workspaceId = (await page.evaluate(() => JSON.parse(localStorage.getItem('workspace')).id));
  const sender = (chat.participants ?? []).map((entry) => entry.workspace_member).find((member) => member && String(member.id) !== String(me.member_id)) ?? { id: 0, user: { name: 'Bench' } };
  const started = Date.now();
  const base = Date.now();
  let next = 0;
  const worker = async () => {
    while (next < count) {
      const n = next++;
      const created = new Date(base + n).toISOString();
      const payload = {
        chatId: String(chat.id),
        isGroup: chat.chatType !== 'chat',
        caseId: chat.case_id ?? null,
        message: {
          id: `9${String(base).slice(-8)}${String(n).padStart(5, '0')}`,
          text: `<p>Bench message ${n}</p>`,
          sender_id: String(sender.id),
          sender: { id: String(sender.id), user: { name: sender.user?.name ?? 'Bench' } },
          created_at: created,
          receipts: [{ id: String(me.member_id), read_at: null }],
          message_type: 'text',
        },
      };
      await fetch(`${server.origin}/__dev/emit`, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify({ workspaceId, memberId: me.member_id, event: 'chat:message:new', payload }),
      });
    }
  };
  await Promise.all(Array.from({ length: 16 }, worker));
  const sendSeconds = (Date.now() - started) / 1000;
  await page.waitForFunction((n) => window.__socketCosts.length >= n, count, { timeout: 60_000 }).catch(() => {});
  await page.waitForTimeout(1000);
  const busyAfter = await mainThreadTimes(cdp);
  await cdp.detach();
  const busy = Object.fromEntries(Object.keys(busyAfter).map((key) => [key, (busyAfter[key] - busyBefore[key]) * 1000]));
  const seen = await page.evaluate((sendSeconds) => ({ costs: window.__socketCosts, frames: window.__frames.slice(window.__markFrame), sendSeconds }), sendSeconds);
  return { ...seen, busy };
}

async function shortConversation(page) {
  for (const [query, chatType] of [['?type=case', 'cases'], ['?is_group=false', 'chat']]) {
    for (const chat of (await api(page, `/chats${query}`)).data ?? []) {
      const first = await api(page, `/chats/${chat.id}/messages/cursor?direction=up`);
      if (!first.meta?.has_more) return { ...chat, chatType, pageSize: first.meta?.per_page };
    }
  }
  throw new Error('no short conversation in the demo');
}

async function measureScroll(page, label) {
  await page.waitForTimeout(500);
  const scroll = await scrollBack(page, 2000);
  const frames = scroll.frames.slice(1);
  console.log(
    `${label}: scroll back through ${scroll.loaded} messages in ${scroll.seconds.toFixed(1)} s: ${frames.length} frames, median ${ms(median(frames))}, p95 ${ms(percentile(frames, 95))}, max ${ms(Math.max(...frames))}, over 16.7 ms: ${frames.filter((f) => f > 16.7).length}, over 50 ms: ${frames.filter((f) => f > 50).length}${scroll.timedOut ? ' (stopped at 240 s)' : ''}`,
  );
}

const port = await freePort();
const clientDir = mkdtempSync(join(tmpdir(), 'kelvora-bench-timeline-'));
buildClient(`http://127.0.0.1:${port}`, clientDir);
const server = await startDevserver({ binary, port, clientDir });
try {
  const { page } = await memberAtChat(server, OWNER);
  await page.addInitScript(PROBES);
  const me = (await api(page, '/profile/my-info')).data;
  const seeded = await biggestConversation(page);
  const generated = await shortConversation(page);
  const made = await (await fetch(`${server.origin}/__dev/generate-messages`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ chatId: Number(generated.id), count: 10000 }) })).json();
  console.log(`seeded: "${seeded.name}" (${seeded.chatType} ${seeded.id}); generated: "${generated.name}" (${generated.chatType} ${generated.id}) +${made.data?.count} messages; server page size ${seeded.pageSize ?? '?'}`);

  for (const [label, chat] of [['seeded', seeded], ['10,000 generated', generated]]) {
    if (part('open')) {
      const { cold, cached } = await openTime(server, page, chat);
      console.log(`${label}: open → newest page painted: median ${ms(median(cold))} of ${RUNS} (min ${ms(Math.min(...cold))}, max ${ms(Math.max(...cold))})`);
      console.log(`${label}: floor, the same click with the page in memory: median ${ms(median(cached))} (min ${ms(Math.min(...cached))}, max ${ms(Math.max(...cached))}); cold / floor ${(median(cold) / median(cached)).toFixed(2)}x (load average ${loadAverage()})`);
    }
    if (part('scroll')) {
      if (!part('open')) await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${chat.id}&chatType=${chat.chatType}`);
      await page.locator('[data-testid="timeline-message"]').first().waitFor();
      await measureScroll(page, label);
    }
  }

  if (part('scroll')) {
    // Still in the generated conversation: go on to 50 pages.
    const pageSize = seeded.pageSize ?? 30;
    const deep = await scrollBack(page, pageSize * 50);
    const after = await heapAndNodes(page);
    console.log(`after ${Math.round(deep.loaded / pageSize)} pages (${deep.loaded} messages): JS heap ${after.heapMB.toFixed(1)} MB, DOM nodes ${after.domNodes}, elements ${after.elements}, rows in the document ${after.rows}`);
  }
  if (part('events')) {
    // Back at the newest end of the seeded conversation for the incoming events, as a member reading along would be.
    const chat = seeded;
    await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${chat.id}&chatType=${chat.chatType}`);
    await page.locator('[data-testid="timeline-message"]').first().waitFor();
    await page.waitForTimeout(800);
    const incoming = await incomingEvents(server, page, chat, me);
    const eventFrames = incoming.frames.slice(1);
    console.log(
      `1,000 "chat:message:new" events (sent in ${incoming.sendSeconds.toFixed(1)} s): handled ${incoming.costs.length}, per event median ${ms(median(incoming.costs))}, p95 ${ms(percentile(incoming.costs, 95))}; frames median ${ms(median(eventFrames))}, max ${ms(Math.max(...eventFrames))}, over 33 ms: ${eventFrames.filter((f) => f > 33.4).length}, over 50 ms: ${eventFrames.filter((f) => f > 50).length} (load average ${loadAverage()})`,
    );
    // Frame counts swing with the machine's load; the page's own work for the burst moves less.
    console.log(`  main thread busy for the burst: ${ms(incoming.busy.task)} in all, script ${ms(incoming.busy.script)}, layout and style ${ms(incoming.busy.layout)}`);
  }
} finally {
  await closeAll();
  await closeSharedBrowser();
  await server.stop();
  rmSync(clientDir, { recursive: true, force: true });
}
