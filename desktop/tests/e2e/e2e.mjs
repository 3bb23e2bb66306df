// Proves the host end to end: the real executable, its window, the compiled-in
// page, the bridge and host events, driven through WebKitWebDriver.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { createReport, processesOf } from './harness.mjs';
import { desktopCall } from './calls.mjs';
import { googleSignInFromWindow } from './google-signin.mjs';
import { desktopNotifications } from './notifications.mjs';
import { signInSurvivesRestart } from './signin-restart.mjs';
import { newSession, sleep, startDriver, waitFor } from './webdriver.mjs';

const [exeArg, buildDir] = process.argv.slice(2);

function cacheValue(name, fallback) {
  const cache = fs.readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
  const match = cache.match(new RegExp(`^${name}:[A-Z]+=(.*)$`, 'm'));
  return match ? match[1] : fallback;
}

const expectedInfo = JSON.stringify({
  arch: cacheValue('KELVORA_ARCH', 'amd64'),
  name: 'Kelvora-Chat',
  platform: cacheValue('KELVORA_PLATFORM', 'linux'),
  version: cacheValue('KELVORA_VERSION', '1.31.0'),
});
const origin = `http://${cacheValue('KELVORA_APP_HOST', 'kelvora.localhost')}:${cacheValue('KELVORA_APP_PORT', '34115')}`;
const distIndex = path.join(cacheValue('KELVORA_FRONTEND_DIST', ''), 'index.html');
const artifacts = path.join(buildDir, 'desktop', 'e2e');
fs.mkdirSync(artifacts, { recursive: true });

// A copy of the executable in a fresh folder, started from there: the page can
// only come from the tree compiled into it.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvora-desktop-e2e-'));
const exe = path.join(work, 'bin', 'kelvora-chat');
fs.mkdirSync(path.dirname(exe));
fs.copyFileSync(exeArg, exe);
fs.chmodSync(exe, 0o755);
fs.writeFileSync(`${exe}.old`, 'left over by an earlier update');
const appdata = path.join(work, 'appdata');

const { check, skip, fail, finish } = createReport();
const ourProcesses = () => processesOf(exe);

function assertEqual(actual, expected, what) {
  if (JSON.stringify(actual) !== JSON.stringify(expected)) {
    throw new Error(`${what}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`);
  }
}

function pixel(file, x, y) {
  return execFileSync('convert', [file, '-format', `%[hex:p{${x},${y}}]`, 'info:']).toString().trim().slice(0, 6);
}

// The window's page lives at a fixed port (its storage belongs to that origin). Another program
// on this machine may hold that port for a while (any service given a free port by the system can
// land on it); the host would then serve from another port and every origin check would fail for
// a reason outside it. So wait until the port is free, and name the holder if it never is.
const portIsFree = (port) =>
  new Promise((resolve) => {
    const probe = net.createServer();
    probe.once('error', () => resolve(false));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(true)));
  });
const appPort = Number(new URL(origin).port);
for (let waited = 0; !(await portIsFree(appPort)); waited += 1) {
  if (waited === 90) {
    let holder = '';
    try {
      holder = execFileSync('ss', ['-ltnp', `sport = :${appPort}`]).toString();
    } catch {
      // ss is missing: say only that the port is taken
    }
    console.log(`# port ${appPort} is still held by another program after 90 s:\n${holder}`);
    break;
  }
  if (waited === 0) console.log(`# port ${appPort} is in use; waiting for it to be free`);
  await sleep(1000);
}

const driver = await startDriver({ ...process.env, APPDATA: appdata });
let session;
try {
  session = await newSession(driver, exe, ['--automation']);
  const call = (script, args = []) =>
    session.executeAsync(
      `const done = arguments[arguments.length - 1];
       Promise.resolve().then(() => { ${script} }).then((v) => done({ ok: v }), (e) => done({ error: String(e) }));`,
      args,
    );
  const emit = (name, payload) => call('return window.go.kelvora.Test.EmitEvent(arguments[0], arguments[1]);', [name, payload]);
  await waitFor('the page', async () => (await session.execute('return document.readyState')) === 'complete');

  await check('window title is "Kelvora Chat"', async () => {
    const tree = execFileSync('xwininfo', ['-root', '-tree']).toString();
    if (!tree.includes('"Kelvora Chat"')) throw new Error(`no window titled "Kelvora Chat" in:\n${tree}`);
  });

  await check('page is served from the compiled-in tree at the app origin', async () => {
    assertEqual(await session.url(), `${origin}/`, 'address');
    const title = fs.readFileSync(distIndex, 'utf8').match(/<title>(.*)<\/title>/)[1];
    assertEqual(await session.title(), title, 'document title');
    const served = await call("return fetch('/').then((r) => r.text());");
    if (!served.ok.includes('<script src="/_kelvora/ipc.js"></script>')) throw new Error('document has no bridge script');
    assertEqual(await session.execute('return document.getElementById("root") !== null'), true, 'root element');
  });

  await check('event runtime is present on window', async () => {
    assertEqual(await session.execute('return typeof window.runtime.EventsOn'), 'function', 'EventsOn');
  });

  await check('GetAppInfo resolves through the bridge with the exact text', async () => {
    assertEqual(await call('return window.go.main.App.GetAppInfo();'), { ok: expectedInfo }, 'GetAppInfo');
  });

  await check('CheckForUpdates and bad arguments answer without hanging', async () => {
    const result = await call('return window.go.main.App.CheckForUpdates();');
    if (typeof result.ok !== 'string') throw new Error(`CheckForUpdates: ${JSON.stringify(result)}`);
    const bad = await call(
      "return window.go.main.App.InstallUpdate(42).then(() => 'resolved', (e) => 'rejected: ' + e.message);",
    );
    assertEqual(bad, { ok: 'rejected: InstallUpdate takes one string' }, 'InstallUpdate(42)');
  });

  await check('host events reach handlers; unsubscribing by name stops them', async () => {
    await session.execute(`
      window.__got = [];
      window.runtime.EventsOn('e2e-ping', (p) => window.__got.push('a:' + p));
      window.runtime.EventsOnMultiple('e2e-ping', (p) => window.__got.push('b:' + p), -1);
      window.runtime.EventsOn('e2e-sentinel', (p) => window.__got.push('sentinel:' + p));`);
    const got = () => session.execute('return window.__got');
    await emit('e2e-ping', 'one');
    await emit('e2e-ping', 'two');
    await waitFor('two deliveries', async () => (await got()).length === 4);
    assertEqual(await got(), ['a:one', 'b:one', 'a:two', 'b:two'], 'handlers while subscribed');

    await session.execute("window.runtime.EventsOff('e2e-ping')");
    await emit('e2e-ping', 'three');
    await emit('e2e-sentinel', 'after'); // events arrive in order: once it is here, "three" would be too
    await waitFor('the sentinel', async () => (await got()).includes('sentinel:after'));
    assertEqual(await got(), ['a:one', 'b:one', 'a:two', 'b:two', 'sentinel:after'], 'after EventsOff');
  });

  await check('event payload text arrives unchanged', async () => {
    const payload = '{"percent":50.5,"speed":"1.2 MB/s"}\n</script>"\u2028 مرحبا';
    await session.execute(`window.__payload = null; window.runtime.EventsOnce('e2e-text', (p) => { window.__payload = p; });`);
    await emit('e2e-text', payload);
    assertEqual(await waitFor('the payload', () => session.execute('return window.__payload')), payload, 'payload');
  });

  await check('frames get no bridge', async () => {
    const inFrame = await call(`
      const frame = document.createElement('iframe');
      frame.src = '/auth/login';
      const loaded = new Promise((resolve) => frame.addEventListener('load', resolve));
      document.body.appendChild(frame);
      return loaded.then(() => [typeof frame.contentWindow.go, typeof frame.contentWindow.runtime, frame.contentDocument.title]);`);
    assertEqual(inFrame.ok.slice(0, 2), ['undefined', 'undefined'], 'bridge objects inside an iframe');
  });

  await check('navigation to another origin is refused', async () => {
    await session.execute("window.__stay = 'here'; location.href = 'https://example.com/';");
    await sleep(800);
    assertEqual(await session.url(), `${origin}/`, 'address');
    assertEqual(await session.execute('return window.__stay'), 'here', 'same document');
  });

  await check('a route path loads the document (reload at /w/x/chat)', async () => {
    await session.navigate(`${origin}/w/x/chat`);
    await waitFor('the route', async () => (await session.execute('return document.readyState')) === 'complete');
    assertEqual(await session.execute('return [location.pathname, typeof window.runtime]'), ['/w/x/chat', 'object'], 'route');
  });

  await check('the APPDATA data folder exists after start', async () => {
    const folder = path.join(appdata, 'KelvoraChat', 'WebView2');
    if (!fs.statSync(folder).isDirectory()) throw new Error(`${folder} is not a folder`);
  });

  await check('the .old file next to the executable is gone after start', async () => {
    if (fs.existsSync(`${exe}.old`)) throw new Error(`${exe}.old still exists`);
  });

  // Where the page paints nothing (as before its first paint) the view's own
  // background shows: make the page transparent and look.
  await check('background is #26263E where the page has not painted', async () => {
    await call(`
      for (const el of [document.documentElement, document.body]) el.style.setProperty('background', 'transparent', 'important');
      document.getElementById('root').style.display = 'none';
      return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));`);
    await sleep(300);
    const shot = path.join(artifacts, 'desktop-unpainted.png');
    execFileSync('import', ['-window', 'root', shot]);
    console.log(`# unpainted view: ${shot}`);
    for (const [x, y] of [[5, 5], [512, 384], [1018, 762]]) assertEqual(pixel(shot, x, y).toUpperCase(), '26263E', `pixel ${x},${y}`);
  });

  const mark = `m${Date.now()}`;
  await check('local storage and a lasting cookie can be written', async () => {
    await session.execute(
      `localStorage.setItem('kelvora-e2e', arguments[0]); document.cookie = 'kelvora_e2e=' + arguments[0] + '; max-age=600; path=/';`,
      [mark],
    );
    assertEqual(await session.execute("return localStorage.getItem('kelvora-e2e')"), mark, 'local storage');
  });

  await check('screenshot of the window is never white', async () => {
    await session.navigate(`${origin}/`);
    await waitFor('the page', async () => (await session.execute('return document.readyState')) === 'complete');
    await sleep(1000);
    const shot = path.join(artifacts, 'desktop-window.png');
    execFileSync('import', ['-window', 'root', shot]);
    const corner = pixel(shot, 5, 5);
    console.log(`# screenshot: ${shot} (window corner #${corner})`);
    if (corner.toUpperCase() === 'FFFFFF') throw new Error('the window shows white');
  });
} catch (error) {
  fail('session', `${error.message}\n${driver.stderr()}`);
} finally {
  if (session) await session.close().catch(() => {});
  await driver.stop();
  for (const pid of ourProcesses()) process.kill(Number(pid), 'SIGTERM');
}

await check('local storage and cookies survive a restart', async () => {
  const again = await startDriver({ ...process.env, APPDATA: appdata });
  try {
    const next = await newSession(again, exe, ['--automation']);
    await waitFor('the page', async () => (await next.execute('return document.readyState')) === 'complete');
    const [stored, cookies] = await next.execute("return [localStorage.getItem('kelvora-e2e'), document.cookie]");
    if (!stored || !stored.startsWith('m')) throw new Error(`local storage after restart: ${JSON.stringify(stored)}`);
    if (!cookies.includes(`kelvora_e2e=${stored}`)) throw new Error(`cookies after restart: ${JSON.stringify(cookies)}`);
    await next.close().catch(() => {});
  } finally {
    await again.stop();
    for (const pid of ourProcesses()) process.kill(Number(pid), 'SIGTERM');
  }
});

await signInSurvivesRestart({ exe, buildDir, work, artifacts, origin, check, skip, ourProcesses });
await desktopNotifications({ exe, buildDir, work, artifacts, origin, check, skip, ourProcesses });
await desktopCall({ exe, buildDir, work, artifacts, origin, check, skip, ourProcesses });
await googleSignInFromWindow({ exe, buildDir, work, artifacts, origin, check, skip, ourProcesses });

function waitForExit(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null) resolve(child.exitCode);
    else child.once('exit', (code) => resolve(code));
  });
}

await check('with APPDATA empty the window opens with the per-user default folder', async () => {
  const xdgData = path.join(work, 'xdg-data');
  const child = spawn(exe, [], {
    env: { ...process.env, APPDATA: '', XDG_DATA_HOME: xdgData, XDG_CACHE_HOME: path.join(work, 'xdg-cache') },
    stdio: 'ignore',
  });
  try {
    await waitFor('the window', () => execFileSync('xwininfo', ['-root', '-tree']).toString().includes('"Kelvora Chat"'));
    await waitFor('the data folder', () => fs.existsSync(path.join(xdgData, 'kelvora-chat')));
  } finally {
    child.kill('SIGTERM');
    await waitForExit(child);
  }
});

await check('a start that cannot open the window prints "Error:" and fails', async () => {
  const env = { ...process.env, APPDATA: path.join(work, 'appdata-nodisplay') };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const child = spawn(exe, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const code = await waitForExit(child);
  if (code === 0) throw new Error('exit status 0');
  if (!/^Error: /m.test(stderr)) throw new Error(`stderr: ${JSON.stringify(stderr)}`);
});

fs.rmSync(work, { recursive: true, force: true });
finish();
