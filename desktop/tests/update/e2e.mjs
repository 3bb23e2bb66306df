// The update flow through the real host: page → bridge → update service →
// local HTTPS server → install → the replacement build running in its place.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createReport, processesOf } from '../e2e/harness.mjs';
import { newSession, sleep, startDriver, waitFor } from '../e2e/webdriver.mjs';

const [builtExe, serverBin, caDir, port, signTool, buildDir] = process.argv.slice(2);
const version = '1.32.0';

const { check, fail, finish } = createReport();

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
function announce(entry) {
  fs.writeFileSync(
    path.join(www, 'desktop', 'updates.json'),
    JSON.stringify({ version, notes: 'End-to-end build', pub_date: '2026-12-15T00:00:00Z', platforms: { 'linux-amd64': entry } }),
  );
}
announce({ url, size: replacement.length, signature });

// Optional page-side benchmark: a large generated download before the real one.
const benchBytes = Number(process.env.KELVORA_UPDATE_E2E_BENCH_BYTES || 0);
const serverArgs = [path.join(caDir, 'server.pem'), path.join(caDir, 'server.key'), www, '--port', port];
if (benchBytes > 0) serverArgs.push('--generate', '/big', String(benchBytes));
const server = spawn(serverBin, serverArgs, {
  stdio: ['pipe', 'pipe', 'inherit'],
});
await new Promise((resolve, reject) => {
  server.stdout.once('data', resolve);
  server.once('exit', (code) => reject(new Error(`test server exited with ${code}`)));
});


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
    window.__reset = () => {
      window.__update = { progress: 0, lastProgress: null, complete: [], errors: [], handlerMs: 0, maxFrameGapMs: 0, slowFrames: 0 };
    };
    window.__reset();
    window.runtime.EventsOn('download-progress', (payload) => {
      const started = performance.now();
      const parsed = JSON.parse(payload); // what the update panel does with each one
      window.__update.progress += 1;
      window.__update.lastProgress = payload;
      window.__update.percent = parsed.percent;
      window.__update.handlerMs += performance.now() - started;
    });
    window.runtime.EventsOn('download-complete', (p) => window.__update.complete.push(p));
    window.runtime.EventsOn('download-error', (p) => window.__update.errors.push('download-error: ' + p));
    window.runtime.EventsOn('install-error', (p) => window.__update.errors.push('install-error: ' + p));
    let lastFrame = performance.now();
    const frame = (now) => {
      const gap = now - lastFrame;
      lastFrame = now;
      window.__update.maxFrameGapMs = Math.max(window.__update.maxFrameGapMs, gap);
      if (gap > 50) window.__update.slowFrames += 1;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);`);
  const state = () => session.execute('return window.__update');
  const hostPid = () => processesOf(exe)[0];
  const rssKiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);

  if (benchBytes > 0) {
    await check(`page receives the progress of a ${benchBytes}-byte download`, async () => {
      const bigUrl = `https://127.0.0.1:${port}/big`;
      announce({ url: bigUrl, size: benchBytes }); // unsigned: refused after the bytes, as it should be
      await call('return window.go.main.App.CheckForUpdates();');
      await session.execute('window.__reset()');
      const pid = hostPid();
      await sleep(500);
      const idle = rssKiB(pid);
      let peak = idle;
      const sampler = setInterval(() => { try { peak = Math.max(peak, rssKiB(pid)); } catch {} }, 50);
      const started = Date.now();
      await call('return window.go.main.App.DownloadUpdateWithProgress(arguments[0]);', [bigUrl]);
      const s = await waitFor('the large download to end', async () => {
        const now = await state();
        return now.complete.length + now.errors.length > 0 ? now : null;
      }, 150000, 250);
      const seconds = (Date.now() - started) / 1000;
      clearInterval(sampler);
      assert(s.percent === 100, `the page saw ${s.percent}% (${s.errors.join('; ')})`);
      console.log(
        `# bench: ${(benchBytes / 1048576).toFixed(0)} MiB in ${seconds.toFixed(2)} s (${(benchBytes / 1048576 / seconds).toFixed(1)} MiB/s); ` +
          `page got ${s.progress} progress events (${(s.progress / seconds).toFixed(0)}/s), handler time ${s.handlerMs.toFixed(0)} ms ` +
          `(${((s.handlerMs / 1000 / seconds) * 100).toFixed(1)}% of the main thread), max frame gap ${s.maxFrameGapMs.toFixed(0)} ms, ` +
          `${s.slowFrames} frames over 50 ms; host RSS ${(idle / 1024).toFixed(1)} -> ${(peak / 1024).toFixed(1)} MiB ` +
          `(+${((peak - idle) / 1024).toFixed(2)} MiB); ended with ${s.complete.length ? 'download-complete' : s.errors[0]}`,
      );
      announce({ url, size: replacement.length, signature });
      await session.execute('window.__reset()');
    });
  }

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
    assert(s.progress > 0, 'no download-progress event');
    const last = s.lastProgress;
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
    console.log(`# ${s.progress} progress events, page handler time ${s.handlerMs.toFixed(1)} ms`);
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
  fail('session', `${error.message}\n${driver.stderr()}`);
} finally {
  if (session) await session.close().catch(() => {});
  await driver.stop();
  for (const pid of processesOf(exe)) process.kill(Number(pid), 'SIGTERM');
  server.stdin.end();
  server.kill('SIGTERM');
}

fs.rmSync(work, { recursive: true, force: true });
finish();
