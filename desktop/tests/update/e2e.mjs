// The update flow through the real host: page → bridge → update service →
// local HTTPS server → install → the replacement build running in its place.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { newSession, sleep, startDriver, waitFor } from '../e2e/webdriver.mjs';

const [builtExe, serverBin, caDir, port, signTool, buildDir] = process.argv.slice(2);
const version = '1.32.0';

let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    passed += 1;
    console.log(`ok - ${name}`);
  } catch (error) {
    failed += 1;
    console.log(`not ok - ${name}: ${error.message}`);
  }
}
function assert(condition, what) {
  if (!condition) throw new Error(what);
}

// The running copy and the replacement: the same program with a marker
// appended (the loader ignores trailing bytes), so the swap is visible.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvora-update-e2e-'));
const exe = path.join(work, 'bin', 'kelvora-chat');
const www = path.join(work, 'www');
fs.mkdirSync(path.dirname(exe));
fs.mkdirSync(path.join(www, 'desktop'), { recursive: true });
fs.copyFileSync(builtExe, exe);
fs.chmodSync(exe, 0o755);
const replacement = Buffer.concat([fs.readFileSync(builtExe), Buffer.from(`\nkelvora replacement ${Date.now()}\n`)]);
const replacementFile = path.join(www, 'kelvora-chat-linux-amd64');
fs.writeFileSync(replacementFile, replacement);
const signature = execFileSync(signTool, [replacementFile, version, 'linux', 'amd64']).toString().trim();
const url = `https://127.0.0.1:${port}/kelvora-chat-linux-amd64`;
fs.writeFileSync(
  path.join(www, 'desktop', 'updates.json'),
  JSON.stringify({
    version,
    notes: 'End-to-end build',
    pub_date: '2026-12-15T00:00:00Z',
    platforms: { 'linux-amd64': { url, size: replacement.length, signature } },
  }),
);

const server = spawn(serverBin, [path.join(caDir, 'server.pem'), path.join(caDir, 'server.key'), www, '--port', port], {
  stdio: ['pipe', 'pipe', 'inherit'],
});
await new Promise((resolve, reject) => {
  server.stdout.once('data', resolve);
  server.once('exit', (code) => reject(new Error(`test server exited with ${code}`)));
});

function processesOf(file) {
  return fs.readdirSync('/proc').filter((pid) => {
    if (!/^\d+$/.test(pid)) return false;
    try {
      return fs.readlinkSync(`/proc/${pid}/exe`) === file;
    } catch {
      return false;
    }
  });
}

const driver = await startDriver(process.env);
let session;
try {
  session = await newSession(driver, exe, ['--automation']);
  const call = (script, args = []) =>
    session.executeAsync(
      `const done = arguments[arguments.length - 1];
       Promise.resolve().then(() => { ${script} }).then((v) => done({ ok: v }), (e) => done({ error: String(e) }));`,
      args,
    );
  await waitFor('the page', async () => (await session.execute('return document.readyState')) === 'complete');
  await session.execute(`
    window.__update = { progress: [], complete: [], errors: [], handlerMs: 0 };
    const keep = (list) => (payload) => {
      const started = performance.now();
      window.__update[list].push(payload);
      JSON.parse(payload);
      window.__update.handlerMs += performance.now() - started;
    };
    window.runtime.EventsOn('download-progress', keep('progress'));
    window.runtime.EventsOn('download-complete', keep('complete'));
    window.runtime.EventsOn('download-error', (p) => window.__update.errors.push('download-error: ' + p));
    window.runtime.EventsOn('install-error', (p) => window.__update.errors.push('install-error: ' + p));`);
  const state = () => session.execute('return window.__update');

  await check('CheckForUpdates offers the signed build from the local manifest', async () => {
    const result = await call('return window.go.main.App.CheckForUpdates();');
    const expected = JSON.stringify({
      available: true,
      notes: 'End-to-end build',
      pub_date: '2026-12-15T00:00:00Z',
      size: replacement.length,
      url,
      version,
    });
    assert(result.ok === expected, `check result ${JSON.stringify(result)}`);
  });

  let downloaded;
  await check('the download reports progress to the page and completes', async () => {
    const started = await call('return window.go.main.App.DownloadUpdateWithProgress(arguments[0]);', [url]);
    assert(started.ok === true, `DownloadUpdateWithProgress answered ${JSON.stringify(started)}`);
    const s = await waitFor('download-complete', async () => {
      const now = await state();
      return now.complete.length > 0 || now.errors.length > 0 ? now : null;
    }, 60000);
    assert(s.errors.length === 0, s.errors.join('; '));
    assert(s.progress.length > 0, 'no download-progress event');
    const last = s.progress[s.progress.length - 1];
    assert(
      new RegExp(`^\\{"downloaded":${replacement.length},"percent":100,"speed":"[0-9.]+ KB/s","total":${replacement.length}\\}$`).test(last),
      `last progress ${last}`,
    );
    downloaded = JSON.parse(s.complete[0]);
    assert(
      s.complete[0] === JSON.stringify({ path: downloaded.path, size: replacement.length, success: true }),
      `download-complete ${s.complete[0]}`,
    );
    assert(path.dirname(downloaded.path) === path.dirname(exe), `downloaded to ${downloaded.path}`);
    console.log(`# ${s.progress.length} progress events, page handler time ${s.handlerMs.toFixed(1)} ms`);
  });

  await check('InstallUpdate swaps in the replacement, which starts and removes .old', async () => {
    assert(downloaded, 'nothing downloaded');
    const answer = await call('return window.go.main.App.InstallUpdate(arguments[0]);', [downloaded.path]);
    assert(answer.ok === true, `InstallUpdate answered ${JSON.stringify(answer)} ${JSON.stringify((await state()).errors)}`);
    assert(Buffer.compare(fs.readFileSync(exe), replacement) === 0, 'the executable is not the replacement');
    // The replacement runs from the executable's path and its start-up deletes ".old".
    await waitFor('the replacement process', async () => processesOf(exe).length > 0, 20000);
    await waitFor('.old to be removed by the replacement', async () => !fs.existsSync(`${exe}.old`), 20000);
    assert(!fs.existsSync(downloaded.path), 'the downloaded file is still there');
    await sleep(1500);
    const shot = path.join(buildDir, 'desktop', 'update-e2e-after-install.png');
    execFileSync('import', ['-window', 'root', shot]);
    console.log(`# after install: ${shot}`);
  });
} catch (error) {
  failed += 1;
  console.log(`not ok - session: ${error.message}\n${driver.stderr()}`);
} finally {
  if (session) await session.close().catch(() => {});
  await driver.stop();
  for (const pid of processesOf(exe)) process.kill(Number(pid), 'SIGTERM');
  server.stdin.end();
  server.kill('SIGTERM');
}

fs.rmSync(work, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
