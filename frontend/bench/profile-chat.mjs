// Where the main thread's time goes in the chat route's slow moments, from Chromium's own profiler
// (CDP `Profiler` sampling and `Tracing` of the renderer's main thread), against the real devserver.
// The client is built without minifying, so functions keep their names.
// Usage (from frontend/): node bench/profile-chat.mjs <events|open|thread> [top=40]
//   events: 1,000 "chat:message:new" into the open long conversation
//   open:   clicks on the long conversation, nothing cached (5 times)
//   thread: clicks on a thread of 2,000 messages, nothing cached (5 times)
//   typing: 150 keys typed into the composer of the open long conversation while another member
//           writes into it (one message every 200 to 500 ms; QUIET=1 types with no messages arriving)
// Prints the heaviest functions by self and by inclusive time, and the trace's top-level tasks by kind.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { io } from 'socket.io-client';
import { closeAll, MEMBER, OWNER } from '../e2e/lib/app.mjs';
import { closeSharedBrowser } from '../e2e/lib/browser.mjs';
import { FRONTEND, findDevserver, freePort, startDevserver } from '../e2e/lib/devserver.mjs';
import { api, LEGAL_DOMAIN, memberAtChat } from '../e2e/tests/chat-steps.mjs';
import { loadAverage, longHistoryPageSize, writeThreadHistory } from './lib/benchApp.mjs';

const scenario = process.argv[2] ?? 'events';
const TOP = Number(process.argv[3] ?? 40);
const CALLERS = (process.env.CALLERS ?? '').split(',').filter(Boolean);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function buildReadable(origin, outDir) {
  const result = spawnSync('npx', ['vite', 'build', '--mode', 'test', '--minify', 'false', '--outDir', outDir, '--emptyOutDir', '--logLevel', 'error', '--bypass-lock'], {
    cwd: FRONTEND,
    env: { ...process.env, KELVORA_SERVICE_ORIGIN: origin },
    encoding: 'utf8',
  });
  if (result.status !== 0) throw new Error(`client build failed:\n${result.stdout}\n${result.stderr}`);
}

/** Adds one CPU profile's self and inclusive time per function (name, file, line) to `into`. */
function summarise(profile, into) {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const parent = new Map();
  for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node.id);
  const keyOf = (node) => {
    const { functionName, url, lineNumber } = node.callFrame;
    const file = url ? url.slice(url.lastIndexOf('/') + 1) : '';
    return `${functionName || '(anonymous)'} ${file}${file ? `:${lineNumber + 1}` : ''}`;
  };
  profile.samples.forEach((id, i) => {
    const dt = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    into.total += dt;
    // Who calls the functions named in CALLERS: the chain of the three nearest named callers.
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const name = byId.get(at).callFrame.functionName;
      if (!CALLERS.includes(name)) continue;
      const chain = [];
      for (let up = parent.get(at); up !== undefined && chain.length < 3; up = parent.get(up)) {
        const frame = byId.get(up).callFrame;
        if (frame.functionName && !frame.url.includes('vendor-ui')) chain.push(keyOf(byId.get(up)));
      }
      const key = `${name} <- ${chain.join(' <- ')}`;
      into.callers.set(key, (into.callers.get(key) ?? 0) + dt);
      break;
    }
    const leaf = keyOf(byId.get(id));
    into.self.set(leaf, (into.self.get(leaf) ?? 0) + dt);
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const key = keyOf(byId.get(at));
      if (seen.has(key)) continue;
      seen.add(key);
      into.inclusive.set(key, (into.inclusive.get(key) ?? 0) + dt);
    }
  });
}

/** Adds the top-level tasks of the renderer's main thread, by name, to `into`. */
function traceSummary(events, into) {
  const main = events.find((event) => event.name === 'thread_name' && event.args?.name === 'CrRendererMain');
  const onMain = events.filter((event) => main && event.pid === main.pid && event.tid === main.tid && event.ph === 'X');
  for (const event of onMain) {
    // Event dispatch by the event's type (keydown, input, ...): which of them holds the time.
    const name = event.name === 'EventDispatch' && event.args?.data?.type ? `EventDispatch ${event.args.data.type}` : event.name;
    into.byName.set(name, (into.byName.get(name) ?? 0) + (event.dur ?? 0) / 1000);
  }
  for (const event of onMain) if (event.name === 'RunTask' || event.name === 'ThreadControllerImpl::RunTask') into.tasks.push(event.dur / 1000);
  // How much each layout and style pass had to redo: a small change that lays out the whole page shows here.
  for (const event of onMain) {
    if (event.name === 'Layout' && event.args?.beginData) into.layouts.push({ dur: event.dur / 1000, dirty: event.args.beginData.dirtyObjects, total: event.args.beginData.totalObjects });
    if (event.name === 'UpdateLayoutTree' && event.args?.elementCount !== undefined) into.styles.push({ dur: event.dur / 1000, elements: event.args.elementCount });
  }
}

const totals = { total: 0, self: new Map(), inclusive: new Map(), byName: new Map(), tasks: [], callers: new Map(), layouts: [], styles: [] };

/** Runs `run` under the CPU profiler and the trace; the figures add up over calls. */
async function profiled(page, run) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  const traced = [];
  cdp.on('Tracing.dataCollected', ({ value }) => traced.push(...value));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { categories: 'devtools.timeline,disabled-by-default-devtools.timeline', transferMode: 'ReportEvents' });
  await cdp.send('Profiler.start');
  const result = await run();
  const { profile } = await cdp.send('Profiler.stop');
  await cdp.send('Tracing.end');
  await complete;
  await cdp.detach();
  summarise(profile, totals);
  traceSummary(traced, totals);
  return result;
}

function print() {
  const row = ([key, value]) => `  ${value.toFixed(1).padStart(8)} ms  ${key}`;
  const top = (map, n = TOP) => [...map].sort((a, b) => b[1] - a[1]).slice(0, n);
  console.log(`sampled ${totals.total.toFixed(0)} ms (load average ${loadAverage()})`);
  console.log('main thread trace events by name (ms, nested ones counted inside their parents too):');
  for (const entry of top(totals.byName, 25)) console.log(row(entry));
  console.log(`tasks over 50 ms: ${totals.tasks.filter((d) => d > 50).length}, over 33 ms: ${totals.tasks.filter((d) => d > 33).length}, longest ${Math.max(0, ...totals.tasks).toFixed(1)} ms`);
  const middle = (list) => [...list].sort((a, b) => a - b)[list.length >> 1] ?? 0;
  console.log(
    `layout passes: ${totals.layouts.length}, ${totals.layouts.reduce((sum, l) => sum + l.dur, 0).toFixed(1)} ms, objects laid out per pass median ${middle(totals.layouts.map((l) => l.dirty))} of ${middle(totals.layouts.map((l) => l.total))}, most ${Math.max(0, ...totals.layouts.map((l) => l.dirty))}; style passes: ${totals.styles.length}, ${totals.styles.reduce((sum, l) => sum + l.dur, 0).toFixed(1)} ms, elements restyled per pass median ${middle(totals.styles.map((l) => l.elements))}, most ${Math.max(0, ...totals.styles.map((l) => l.elements))}`,
  );
  console.log('self time:');
  for (const entry of top(totals.self)) console.log(row(entry));
  console.log('inclusive time:');
  for (const entry of top(totals.inclusive)) console.log(row(entry));
  console.log("inclusive time, the client's own code:");
  for (const entry of top(new Map([...totals.inclusive].filter(([key]) => /\.js:/.test(key) && !/vendor-ui|rolldown-runtime|sentryClient/.test(key))))) console.log(row(entry));
  console.log('inclusive time, components (names in capitals):');
  for (const entry of top(new Map([...totals.inclusive].filter(([key]) => /^[A-Z]/.test(key))))) console.log(row(entry));
  if (CALLERS.length) {
    console.log(`callers of ${CALLERS.join(', ')}:`);
    for (const entry of top(totals.callers)) console.log(row(entry));
  }
}

async function longConversation(page) {
  for (const [query, chatType] of [['?is_group=true&type=team', 'groups'], ['?type=case', 'cases'], ['?is_group=false', 'chat']]) {
    for (const chat of (await api(page, `/chats${query}`)).data ?? []) {
      if (await longHistoryPageSize(page, chat.id)) return { ...chat, chatType };
    }
  }
  throw new Error('no long conversation');
}

async function emitBurst(server, page, chat, me, count = 1000) {
  const workspaceId = await page.evaluate(() => JSON.parse(localStorage.getItem('workspace')).id);
  const sender = (chat.participants ?? []).map((entry) => entry.workspace_member).find((member) => member && String(member.id) !== String(me.member_id)) ?? { id: 0, user: { name: 'Bench' } };
  const base = Date.now();
  let next = 0;
  const worker = async () => {
    while (next < count) {
      const n = next++;
      const payload = {
        chatId: String(chat.id),
        isGroup: chat.chatType !== 'chat',
        message: {
          id: `9${String(base).slice(-8)}${String(n).padStart(5, '0')}`,
          text: `<p>Bench message ${n}</p>`,
          sender_id: String(sender.id),
          sender: { id: String(sender.id), user: { name: sender.user?.name ?? 'Bench' } },
          created_at: new Date(base + n).toISOString(),
          receipts: [{ id: String(me.member_id), read_at: null }],
          message_type: 'text',
        },
      };
      await fetch(`${server.origin}/__dev/emit`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ workspaceId, memberId: me.member_id, event: 'chat:message:new', payload }) });
    }
  };
  await Promise.all(Array.from({ length: 16 }, worker));
  await page.waitForFunction((n) => Number(document.querySelector('[data-testid="message-timeline"]')?.dataset.loaded) >= n, count, { timeout: 60_000 }).catch(() => {});
  await sleep(1000);
}

const clickToPaint = (page, rowSelector, paneSelector) =>
  page.evaluate(
    ({ rowSelector, paneSelector }) =>
      new Promise((resolve) => {
        const started = performance.now();
        const observer = new MutationObserver(() => {
          if (!document.querySelector(`${paneSelector} [data-testid="timeline-message"]`)) return;
          observer.disconnect();
          requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - started)));
        });
        observer.observe(document.body, { childList: true, subtree: true });
        document.querySelector(rowSelector).click();
      }),
    { rowSelector, paneSelector },
  );

// CLIENT_DIR reuses a client built before (KEEP=1 keeps one; it must be built for the same port).
const port = process.env.CLIENT_DIR ? Number(process.env.PORT) : await freePort();
const clientDir = process.env.CLIENT_DIR ?? mkdtempSync(join(tmpdir(), 'kelvora-profile-'));
if (!process.env.CLIENT_DIR) buildReadable(`http://127.0.0.1:${port}`, clientDir);
const server = await startDevserver({ binary: process.env.KELVORA_DEVSERVER ?? findDevserver(), port, clientDir });
try {
  let writer;
  if (scenario === 'typing' && !process.env.QUIET) {
    const sender = await memberAtChat(server, MEMBER);
    const cookie = (await sender.page.context().cookies()).map((entry) => `${entry.name}=${entry.value}`).join('; ');
    const workspaceId = await sender.page.evaluate(() => JSON.parse(localStorage.getItem('workspace') ?? 'null')?.id);
    await sender.browser.close();
    writer = io(server.origin, { path: '/socket.io', transports: ['websocket'], auth: { 'x-workspace-id': String(workspaceId) }, extraHeaders: { cookie, origin: server.origin } });
  }
  const { page } = await memberAtChat(server, OWNER);
  const me = (await api(page, '/profile/my-info')).data;
  const chat = await longConversation(page);
  if (scenario === 'events') {
    await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${chat.id}&chatType=${chat.chatType}`);
    await page.locator('[data-testid="timeline-message"]').first().waitFor();
    await sleep(1500);
    await profiled(page, () => emitBurst(server, page, chat, me));
    print();
  } else if (scenario === 'open') {
    const times = [];
    for (let i = 0; i < 5; i += 1) {
      await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatType=${chat.chatType}`);
      await page.locator(`[data-testid="conversation-row"][data-id="${chat.id}"]`).waitFor();
      await sleep(1500);
      times.push(await profiled(page, () => clickToPaint(page, `[data-testid="conversation-row"][data-id="${chat.id}"]`, `[data-testid="conversation-pane"][data-conversation-id="${chat.id}"]`)));
    }
    console.log(`open times under the profiler: ${times.map((t) => t.toFixed(0)).join(', ')} ms`);
    print();
  } else if (scenario === 'thread') {
    const groups = (await api(page, '/chats?type=team')).data;
    const parent = groups.find((item) => item.has_threads) ?? groups[0];
    const created = await api(page, '/threads', { method: 'POST', body: { chat_id: parent.id, name: 'Bench history' } });
    const threadId = String(created.data.id);
    await writeThreadHistory(server, page, threadId, 2000);
    const times = [];
    for (let i = 0; i < 5; i += 1) {
      await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${parent.id}&chatType=groups`);
      await page.locator(`[data-testid="thread-row"][data-id="${threadId}"]`).waitFor({ timeout: 60_000 });
      await sleep(2500);
      times.push(await profiled(page, () => clickToPaint(page, `[data-testid="thread-row"][data-id="${threadId}"]`, `[data-testid="thread-pane"][data-conversation-id="${threadId}"]`)));
    }
    console.log(`thread open times under the profiler: ${times.map((t) => t.toFixed(0)).join(', ')} ms`);
    print();
  } else if (scenario === 'typing') {
    await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${chat.id}&chatType=${chat.chatType}`);
    await page.locator('[data-testid="timeline-message"]').first().waitFor();
    const composer = page.locator('[data-testid="composer"] [contenteditable="true"]');
    await composer.click();
    await sleep(1500);
    let writing = Boolean(writer);
    const written = (async () => {
      for (let n = 1; writing; n += 1) {
        writer.emit('chat:message:send', { chatId: String(chat.id), content: `<p>Profile message ${n}</p>`, attachmentsIds: [], tempMessageId: `profile_${n}`, mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false, checklist: [] });
        await sleep(200 + Math.random() * 300);
      }
    })();
    await profiled(page, async () => {
      const text = 'the quick brown fox jumps over the lazy dog ';
      for (let i = 0; i < 150; i += 1) {
        await page.keyboard.type(text[i % text.length]);
        await sleep(80 + Math.random() * 80);
      }
    });
    writing = false;
    await written;
    writer?.close();
    print();
  }
} finally {
  await closeAll();
  await closeSharedBrowser();
  await server.stop();
  if (process.env.KEEP || process.env.CLIENT_DIR) console.log(`client kept in ${clientDir} (PORT=${port})`);
  else rmSync(clientDir, { recursive: true, force: true });
}
