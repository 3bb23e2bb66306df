// Keypress → character painted in the composer, in Debian's Chromium against the real devserver:
// the owner has the demo's 5,000-message group open at its newest end while another member writes
// into it (one message every 200 to 500 ms over its own realtime connection, as members do), and
// types into the composer one key at a time at a typist's pace. The floor, in the same browser and
// the same run, is the same typing into a plain <input> and a plain contenteditable on an empty page.
//
// The measure, noted inside the page: from the keydown's `event.timeStamp` (when the browser took
// the key from the system) to the end of the first frame whose animation-frame callback finds the
// character in the field, read as a message posted from that callback: the task after the frame's
// main-thread work (style, layout, paint records handed to the compositor). It counts the input's
// wait for a busy main thread, the editor's handling and the frame that shows the character. As a
// cross-check the Event Timing API's `event` entries (durationThreshold 16) report every key event
// whose keydown → next paint took 16 ms or more (8 ms steps).
// Usage (from frontend/): node bench/composer-typing.mjs
//   CHARS=150   keys typed per side and round      ROUNDS=2   floor / composer rounds, alternated
//   QUIET=1     no messages arrive (the composer's own cost, to tell it from the arrivals')
//   KELVORA_DEVSERVER=path or KELVORA_BUILD_DIR=dir picks a devserver build
import { io } from 'socket.io-client';
import { closeAll, MEMBER, OWNER } from '../e2e/lib/app.mjs';
import { closeSharedBrowser } from '../e2e/lib/browser.mjs';
import { api, LEGAL_DOMAIN, loadAverage, longHistoryPageSize, quantile, round1, startBenchApp } from './lib/benchApp.mjs';

const CHARS = Number(process.env.CHARS ?? 150);
const ROUNDS = Number(process.env.ROUNDS ?? 2);
const TEXT = 'the quick brown fox jumps over the lazy dog while the court clerk files the brief ';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Installed in a page: notes, for each printable key typed into `selector`, keydown → the frame showing it. */
const PROBE = (selector) => {
  const field = () => document.querySelector(selector);
  const length = () => {
    const element = field();
    return element ? ('value' in element && typeof element.value === 'string' ? element.value.length : element.textContent.length) : 0;
  };
  const state = { results: [], events: [], keydowns: 0 };
  window.__typing = state;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (['keydown', 'keypress', 'input', 'beforeinput', 'keyup'].includes(entry.name)) state.events.push({ name: entry.name, duration: entry.duration });
  }).observe({ type: 'event', durationThreshold: 16, buffered: false });
  document.addEventListener(
    'keydown',
    (event) => {
      if (event.key.length !== 1 || event.ctrlKey || !field()?.contains(event.target)) return;
      state.keydowns += 1;
      const before = length();
      const pressed = event.timeStamp;
      const frame = () =>
        requestAnimationFrame(() => {
          if (length() === before) return frame();
          const after = new MessageChannel();
          after.port1.onmessage = () => state.results.push(performance.now() - pressed);
          after.port2.postMessage(null);
        });
      frame();
    },
    true,
  );
};

/** Types `count` characters into the focused field at a typist's pace (80 to 160 ms apart), emptying it every sentence. */
async function typeInto(page, selector, count) {
  await page.bringToFront();
  await page.locator(selector).click();
  await page.evaluate(() => {
    window.__typing.results.length = 0;
    window.__typing.events.length = 0;
    window.__typing.keydowns = 0;
  });
  for (let i = 0; i < count; i += 1) {
    const char = TEXT[i % TEXT.length];
    if (i > 0 && i % TEXT.length === 0) {
      // A new sentence in an empty field, outside the measure (not a printable key).
      await page.keyboard.press('Control+A');
      await page.keyboard.press('Delete');
    }
    await page.keyboard.type(char);
    await sleep(80 + Math.random() * 80);
  }
  await page.waitForFunction((n) => window.__typing.results.length >= n, count, { timeout: 30_000 }).catch(() => {});
  await sleep(300);
  const seen = await page.evaluate(() => ({ results: [...window.__typing.results], events: [...window.__typing.events], keydowns: window.__typing.keydowns }));
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  return seen;
}

const figures = (seen) => {
  const keydownsOver = seen.events.filter((entry) => entry.name === 'keydown');
  return {
    n: seen.results.length,
    keys: seen.keydowns,
    p50: quantile(seen.results, 0.5),
    p95: quantile(seen.results, 0.95),
    max: Math.max(...seen.results),
    over: seen.results.filter((value) => value > 16.7).length,
    timing: { keydowns: keydownsOver.length, max: Math.max(0, ...seen.events.map((entry) => entry.duration)) },
  };
};
const line = (label, f) =>
  `${label}: ${f.n} of ${f.keys} keys, keydown → painted p50 ${round1(f.p50)} ms, p95 ${round1(f.p95)} ms, max ${round1(f.max)} ms, over 16.7 ms: ${f.over}; Event Timing: ${f.timing.keydowns} keydowns at 16 ms or more, longest key event ${f.timing.max} ms (load average ${loadAverage()})`;

/** The demo's long history among the team groups: the one whose second page still has more. */
async function longGroup(page) {
  for (const chat of (await api(page, '/chats?is_group=true&type=team')).data ?? []) {
    if (await longHistoryPageSize(page, chat.id)) return chat;
  }
  throw new Error('no team group with a long history in the demo');
}

/** Another member writing into the group: one message every 200 to 500 ms until stopped; the number sent. */
function startWriting(server, cookie, workspaceId, chatId) {
  const socket = io(server.origin, { path: '/socket.io', transports: ['websocket'], auth: { 'x-workspace-id': String(workspaceId) }, extraHeaders: { cookie, origin: server.origin } });
  let stopped = Boolean(process.env.QUIET);
  let sent = 0;
  const done = new Promise((resolve, reject) => {
    socket.once('connect_error', reject);
    socket.once('connect', async () => {
      for (let n = 1; !stopped; n += 1) {
        socket.emit('chat:message:send', { chatId: String(chatId), content: `<p>Typing bench message ${n}</p>`, attachmentsIds: [], tempMessageId: `typing_${Date.now()}_${n}`, mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false, checklist: [] }, (reply) => {
          if (reply?.ok) sent += 1;
        });
        await sleep(200 + Math.random() * 300);
      }
      resolve();
    });
  });
  return {
    async stop() {
      stopped = true;
      await done;
      socket.close();
      return sent;
    },
  };
}

const app = await startBenchApp('typing');
const { server } = app;
try {
  const { page: senderPage, browser: senderBrowser } = await app.signIn(MEMBER);
  const cookie = (await senderPage.context().cookies()).map((entry) => `${entry.name}=${entry.value}`).join('; ');
  const workspaceId = await senderPage.evaluate(() => JSON.parse(localStorage.getItem('workspace') ?? 'null')?.id);
  await senderBrowser.close();

  const { page } = await app.signIn(OWNER, { lang: 'ar' });
  const group = await longGroup(page);
  await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${group.id}&chatType=groups`);
  await page.locator('[data-testid="timeline-message"]').first().waitFor();
  const composer = '[data-testid="composer"] [contenteditable="true"]';
  await page.locator(composer).waitFor();
  await page.evaluate(PROBE, composer);
  await sleep(1500);

  const floorContext = await page.context().browser().newContext({ locale: 'ar', viewport: { width: 1280, height: 800 } });
  const floor = await floorContext.newPage();
  await floor.setContent('<!doctype html><meta charset="utf-8"><body dir="rtl"><input id="plain" style="width:600px"><div id="editable" contenteditable="true" style="width:600px;min-height:2em;border:1px solid"></div></body>');

  const merge = (into, seen) => {
    into.results ??= [];
    into.events ??= [];
    into.keydowns ??= 0;
    into.results.push(...seen.results);
    into.events.push(...seen.events);
    into.keydowns += seen.keydowns;
  };
  const sums = { input: {}, editable: {}, composer: {} };
  let sent = 0;
  for (let round = 1; round <= ROUNDS; round += 1) {
    await floor.evaluate(PROBE, '#plain');
    const input = await typeInto(floor, '#plain', CHARS);
    console.log(line(`round ${round}, floor: plain <input> on an empty page`, figures(input)));
    await floor.evaluate(PROBE, '#editable');
    const editable = await typeInto(floor, '#editable', CHARS);
    console.log(line(`round ${round}, floor: plain contenteditable on an empty page`, figures(editable)));
    const writer = startWriting(server, cookie, workspaceId, group.id);
    await sleep(1000);
    const typed = await typeInto(page, composer, CHARS);
    const roundSent = await writer.stop();
    sent += roundSent;
    console.log(line(`round ${round}, composer of "${group.name}" (group ${group.id}), ${roundSent} messages arriving`, figures(typed)));
    merge(sums.input, input);
    merge(sums.editable, editable);
    merge(sums.composer, typed);
  }
  const f = Object.fromEntries(Object.entries(sums).map(([key, seen]) => [key, figures(seen)]));
  console.log(line(`all rounds, floor <input>`, f.input));
  console.log(line(`all rounds, floor contenteditable`, f.editable));
  console.log(line(`all rounds, composer (${sent} messages arrived)`, f.composer));
  console.log(
    `composer / floor at p95: ${round1(f.composer.p95 / f.input.p95)}x the <input>, ${round1(f.composer.p95 / f.editable.p95)}x the contenteditable; at p50: ${round1(f.composer.p50 / f.input.p50)}x / ${round1(f.composer.p50 / f.editable.p50)}x (budget p95 ≤ 16.7 ms) (load average ${loadAverage()})`,
  );
  await floorContext.close();
} finally {
  await closeAll();
  await closeSharedBrowser();
  await app.stop();
}
