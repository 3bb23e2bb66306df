// Start-up and memory figures of the host, read from the page's own performance
// timeline and from /proc, each beside its floor measured in the same run: a bare GTK
// window, and a bare WebKitGTK view showing a static page (bare-view.c).
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { newSession, sleep, startDriver, waitFor } from '../tests/e2e/webdriver.mjs';
import { pidOfExecutable, treePss } from './processes.mjs';

const [exe, runsArg] = process.argv.slice(2);
const runs = Number(runsArg) || 10;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvora-bench-'));
const appdata = path.join(work, 'appdata');

const hostPid = (binary = exe) => pidOfExecutable(binary);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// The floor beside each figure: a bare WebKitGTK view of our own showing a static page
// (bare-view.c), built here against the same WebKitGTK.
const bareView = path.join(work, 'bare-view');
const webkitFlags = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1', 'gtk+-3.0']).toString().trim().split(/\s+/);
execFileSync('cc', [path.join(path.dirname(new URL(import.meta.url).pathname), 'bare-view.c'), '-o', bareView, ...webkitFlags]);
const load = () => os.loadavg()[0].toFixed(1);

// What the page did between its navigation start and its first paint, on the page's clock:
// the document, then every file it fetched (scripts, styles, fonts) in order, with the first
// paint. Gaps between one file's end and the next one's start are the engine parsing and
// running what came before (the next file is only asked for once that code runs).
const pageTimeline = (session) =>
  session.execute(`
    const nav = performance.getEntriesByType('navigation')[0];
    const paint = performance.getEntriesByName('first-contentful-paint')[0] || performance.getEntriesByName('first-paint')[0];
    const files = performance.getEntriesByType('resource')
      .filter((r) => !paint || r.startTime < paint.startTime)
      .map((r) => ({ name: r.name.replace(location.origin, ''), start: r.startTime, end: r.responseEnd, bytes: r.encodedBodySize || 0 }));
    return {
      document: nav ? { end: nav.responseEnd, interactive: nav.domInteractive, loaded: nav.domContentLoadedEventEnd } : null,
      files,
      paint: paint ? paint.startTime : null,
    };`);

function printTimeline(label, timeline) {
  if (!timeline) return;
  const ms = (value) => `${value.toFixed(0).padStart(5)} ms`;
  console.log(`  ${label}: page timeline of the median run (page clock, from navigation start)`);
  if (timeline.document) console.log(`    ${ms(timeline.document.end)}  document received; DOM interactive at ${timeline.document.interactive.toFixed(0)} ms, content loaded at ${timeline.document.loaded.toFixed(0)} ms`);
  for (const file of timeline.files) console.log(`    ${ms(file.start)} -> ${ms(file.end)}  ${file.name} (${(file.bytes / 1024).toFixed(1)} KB)`);
  if (timeline.paint !== null) console.log(`    ${ms(timeline.paint)}  first contentful paint`);
  const lastFile = timeline.files.reduce((last, file) => Math.max(last, file.end), 0);
  if (timeline.paint !== null) {
    console.log(
      `    files before the paint: ${timeline.files.length}, ${(timeline.files.reduce((sum, f) => sum + f.bytes, 0) / 1024).toFixed(1)} KB as sent; ` +
        `the last one in at ${lastFile.toFixed(0)} ms, painted ${(timeline.paint - lastFile).toFixed(0)} ms after it`,
    );
  }
}

// Cold start: a new process each time (warm file cache, existing data folder),
// from asking WebKitWebDriver to launch it to the document's first contentful
// paint on the page's own clock (the driver spawns it at once).
async function startToPaint(binary = exe) {
  const driver = await startDriver({ ...process.env, APPDATA: appdata });
  try {
    const launchedAt = Date.now();
    const session = await newSession(driver, binary, ['--automation']);
    const paint = await waitFor('first paint', () =>
      session.execute(`
        const p = performance.getEntriesByName('first-contentful-paint')[0] || performance.getEntriesByName('first-paint')[0];
        return p ? { at: performance.timeOrigin + p.startTime, name: p.name, origin: performance.timeOrigin } : null;`),
    );
    // The page's time origin is its navigation's start: what comes before it is the
    // process's own start-up, what comes after it is loading and drawing the page.
    const result = { ms: paint.at - launchedAt, name: paint.name, navigation: paint.origin - launchedAt, timeline: await pageTimeline(session) };
    await session.close().catch(() => {});
    return result;
  } finally {
    await driver.stop();
    const pid = hostPid(binary);
    if (pid) process.kill(pid, 'SIGTERM');
    await sleep(200);
  }
}

const size = fs.statSync(exe).size;
console.log(`executable: ${exe}`);
console.log(`executable size: ${(size / 1048576).toFixed(2)} MB (${size} bytes)`);

// Time to a mapped window, side by side with a bare GTK 3 window built here
// (the floor this machine sets) and the bare view, alternating so all see the same
// load. Timed before the cold starts: after them Xvfb went away in three runs of three.
function mappedAfter(command, title, env) {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const child = spawn(command, [], { env: { ...process.env, ...env }, stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (chunk) => (stderr += chunk));
    let mapped = false;
    child.once('exit', (code, signal) => {
      clearInterval(poll);
      if (mapped) resolve(mapped);
      else reject(new Error(`${command} ended (${code ?? signal}) before its window mapped: ${stderr}`));
    });
    const poll = setInterval(() => {
      const tree = execFileSync('xwininfo', ['-root', '-tree']).toString();
      if (tree.includes(`"${title}"`)) {
        mapped = Date.now() - started;
        clearInterval(poll);
        child.kill('SIGTERM');
      } else if (Date.now() - started > 60000) {
        child.kill('SIGTERM');
      }
    }, 50);
  });
}

// A busy X server now and then refuses a connection; such a start is retried
// rather than counted.
async function mappedAfterRetrying(command, title, env) {
  for (let attempt = 1; ; attempt += 1) {
    try {
      return await mappedAfter(command, title, env);
    } catch (error) {
      if (attempt >= 3 || !/display/i.test(error.message)) throw error;
      console.log(`# retrying a start the X server refused: ${error.message.trim()}`);
    }
  }
}

const reference = path.join(work, 'bare-gtk-window');
fs.writeFileSync(
  `${reference}.c`,
  '#include <gtk/gtk.h>\nint main(int c, char **v) { gtk_init(&c, &v); GtkWidget *w = gtk_window_new(GTK_WINDOW_TOPLEVEL);' +
    ' gtk_window_set_title(GTK_WINDOW(w), "bare"); gtk_widget_show_all(w); gtk_main(); }\n',
);
const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'gtk+-3.0']).toString().trim().split(/\s+/);
execFileSync('cc', [`${reference}.c`, '-o', reference, ...flags]);
const ours = [];
const bare = [];
const bareViews = [];
for (let i = 0; i < runs; i += 1) {
  ours.push(await mappedAfterRetrying(exe, 'Kelvora Chat', { APPDATA: appdata }));
  bare.push(await mappedAfterRetrying(reference, 'bare', {}));
  bareViews.push(await mappedAfterRetrying(bareView, 'bare-view', {}));
}
console.log(
  `window mapped: median ${median(ours)} ms; bare GTK 3 window on the same machine: median ${median(bare)} ms ` +
    `(ratio ${(median(ours) / median(bare)).toFixed(2)}); the bare WebKitGTK view's window: median ${median(bareViews)} ms ` +
    `(ours / bare view ${(median(ours) / median(bareViews)).toFixed(2)})`,
);
console.log(`load average while measuring: ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} on ${os.cpus().length} cores`);

await startToPaint(); // warm-up: fills the file cache and creates the data folder
await startToPaint(bareView);
const times = [];
const bareTimes = [];
const navigations = [];
const bareNavigations = [];
let paintName = '';
const ourRuns = [];
const bareRuns = [];
// Alternating, so both see the same load.
for (let i = 0; i < runs; i += 1) {
  const run = await startToPaint();
  const { ms, name, navigation } = run;
  ourRuns.push(run);
  times.push(ms);
  navigations.push(navigation);
  paintName = name;
  const bareRun = await startToPaint(bareView);
  bareTimes.push(bareRun.ms);
  bareRuns.push(bareRun);
  bareNavigations.push(bareRun.navigation);
}
console.log(
  `cold start to ${paintName}: median ${median(times).toFixed(0)} ms over ${runs} runs ` +
    `(min ${Math.min(...times).toFixed(0)}, max ${Math.max(...times).toFixed(0)}); ` +
    `bare WebKitGTK view, same run: median ${median(bareTimes).toFixed(0)} ms (ratio ${(median(times) / median(bareTimes)).toFixed(2)}; load average ${load()})`,
);
console.log(
  `  of which launch to the page's navigation start: median ${median(navigations).toFixed(0)} ms; ` +
    `bare view ${median(bareNavigations).toFixed(0)} ms`,
);
const medianRun = (list) => [...list].sort((a, b) => a.ms - b.ms)[Math.floor((list.length - 1) / 2)];
printTimeline('ours', medianRun(ourRuns).timeline);
printTimeline('bare view', medianRun(bareRuns).timeline);

// Idle memory: the host started normally, left alone for 10 s; then the bare view the same way.
async function idlePss(binary, label) {
  const child = spawn(binary, [], { env: { ...process.env, APPDATA: appdata }, stdio: 'ignore' });
  await sleep(10000);
  const { total, each } = treePss(child.pid);
  child.kill('SIGTERM');
  await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once('exit', resolve)));
  for (const r of each) console.log(`idle PSS ${label} ${r.name} (${r.pid}): ${(r.pss / 1024).toFixed(1)} MB`);
  return total;
}
const ourPss = await idlePss(exe, 'host');
const barePss = await idlePss(bareView, 'bare view');
console.log(`idle PSS total (host + web processes): ${(ourPss / 1024).toFixed(1)} MB`);
console.log(
  `idle PSS total of the bare WebKitGTK view, same run: ${(barePss / 1024).toFixed(1)} MB ` +
    `(ratio ${(ourPss / barePss).toFixed(2)}; load average ${load()})`,
);
fs.rmSync(work, { recursive: true, force: true });
