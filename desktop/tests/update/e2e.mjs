// The update flow through the real host: page → bridge → update service →
// local HTTPS server → install → the replacement build running in its place.
// With the devserver built, the page's own update panel drives it: banner, dot,
// App Version tab, a tampered build refused, then the genuine one installed.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createReport, processesOf } from '../e2e/harness.mjs';
import { newSession, sleep, startDriver, waitFor } from '../e2e/webdriver.mjs';
import * as panel from './panel.mjs';

const [builtExe, newerExe, serverBin, caDir, port, signTool, buildDir, devserverExe] = process.argv.slice(2);
const version = '1.32.0';
const oldVersion = '1.31.0';
const shots = path.join(buildDir, 'desktop', 'update-e2e');
fs.mkdirSync(shots, { recursive: true });

const { check, fail, skip, finish } = createReport();

function assert(condition, what) {
  if (!condition) throw new Error(what);
}

// The running copy and the replacement: the newer build with a marker appended
// (the loader ignores trailing bytes), so the swap is visible byte for byte.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvora-update-e2e-'));
const exe = path.join(work, 'bin', 'kelvora-chat');
const www = path.join(work, 'www');
fs.mkdirSync(path.dirname(exe));
fs.mkdirSync(path.join(www, 'desktop'), { recursive: true });
fs.copyFileSync(builtExe, exe);
fs.chmodSync(exe, 0o755);
const replacement = Buffer.concat([fs.readFileSync(newerExe), Buffer.from(`\nkelvora replacement ${Date.now()}\n`)]);
// Same length, one byte changed: the announced size matches, the signature does not.
const tampered = Buffer.from(replacement);
tampered[tampered.length - 3] ^= 0x01;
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


let devserver;
if (!devserverExe || !fs.existsSync(devserverExe)) {
  skip('the update panel in the signed-in window', `the devserver is not built (${devserverExe || 'no path given'})`);
} else if (await panel.portTaken()) {
  skip('the update panel in the signed-in window', 'port 8787 is in use; the compiled-in client can only reach a devserver there');
} else {
  devserver = await panel.startDevserver(devserverExe, fs.mkdtempSync(path.join(work, 'devserver-')), 'http://kelvora.localhost:34115');
}

const appdata = path.join(work, 'appdata');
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

  if (!devserver) {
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
      await panel.screenshot(shots, 'after-install.png');
    });
  } else {
    if (downloaded) fs.rmSync(downloaded.path, { force: true });
    // From here the page's own panel drives the host; the first file it fetches is tampered.
    fs.writeFileSync(replacementFile, tampered);

    await check('the panel announces the signed build: banner, dot and App Version tab', async () => {
      await panel.signIn(session);
      await waitFor('the update banner', () => panel.present(session, '[data-testid="update-banner"]'), 20000, 200);
      const banner = await panel.textOf(session, '[data-testid="update-banner"]');
      assert(banner.includes(`v${version}`) && banner.includes('يتوفر إصدار جديد'), `banner reads "${banner}"`);
      assert(await panel.present(session, '[data-testid="settings-update-dot"]'), 'no dot on the settings button');
      await panel.screenshot(shots, 'banner-ar.png', session);
      await panel.openAppVersionTab(session);
      const current = await panel.textOf(session, '[data-testid="app-version-current"]');
      assert(current === `v${oldVersion}`, `App Version reads ${current}`);
      assert(await panel.present(session, '[data-testid="settings-appversion-dot"]'), 'no dot on the App Version tab');
      const status = await panel.textOf(session, '[data-testid="app-version-status"]');
      assert(status === `التحديث ${version} متاح!`, `status reads "${status}"`);
      await panel.screenshot(shots, 'app-version-ar.png', session);
      await panel.switchLanguage(session, 'en');
      await waitFor('the English banner', async () => (await panel.textOf(session, '[data-testid="update-banner"]'))?.includes('New version available'), 20000, 200);
      await panel.screenshot(shots, 'banner-en.png', session);
      await panel.openAppVersionTab(session);
      await waitFor('the English status', async () => (await panel.textOf(session, '[data-testid="app-version-status"]')) === `Update ${version} available!`, 20000, 200);
      await panel.screenshot(shots, 'app-version-en.png', session);
      await panel.closeSettings(session);
    });

    await check('a tampered build is refused with the failure text and the old version keeps running', async () => {
      await session.click(await session.find('[data-testid="update-banner-action"]'));
      await waitFor('the failure on the banner', () => panel.present(session, '[data-testid="update-banner"][data-error="true"]'), 30000, 200);
      const banner = await panel.textOf(session, '[data-testid="update-banner"]');
      assert(banner.includes("Couldn't download the update.") && banner.includes('Tap to retry'), `banner reads "${banner}"`);
      assert(Buffer.compare(fs.readFileSync(exe), fs.readFileSync(builtExe)) === 0, 'the executable changed');
      const info = await call('return window.go.main.App.GetAppInfo();');
      assert(JSON.parse(info.ok).version === oldVersion, `GetAppInfo ${JSON.stringify(info)}`);
      assert(fs.readdirSync(path.dirname(exe)).every((name) => !name.startsWith('Kelvora-Chat-update-')), 'the refused file was left behind');
      // The failure reaches the error-report service with its area and step.
      const report = await waitFor('the failure report', async () =>
        (await panel.errorReports()).find((text) => text.includes('desktop update: download failed')), 20000, 300);
      for (const tag of ['"area":"desktop-update"', '"update_step":"download"', 'Signature verification failed'])
        assert(report.includes(tag), `the report lacks ${tag}: ${report.slice(0, 600)}`);
      await panel.screenshot(shots, 'banner-error-en.png', session);
      await panel.openAppVersionTab(session);
      const status = await panel.textOf(session, '[data-testid="app-version-status"]');
      assert(status === 'An error happend', `status reads "${status}"`);
      await panel.screenshot(shots, 'app-version-error-en.png', session);
      await panel.closeSettings(session);
    });

    await check('the genuine build downloads with progress, installs, and the window comes back as the new version', async () => {
      fs.writeFileSync(replacementFile, replacement);
      const oldPid = processesOf(exe)[0];
      await panel.recordPanelTexts(session);
      await session.click(await session.find('[data-testid="update-banner-action"]')); // "Tap to retry"
      // The page lives until the host quits; keep the last texts it showed.
      let seen = [];
      await waitFor('the old host to quit', async () => {
        try {
          seen = (await session.execute('return window.__panelTexts')) ?? seen;
        } catch {
          // the window has gone
        }
        return !processesOf(exe).includes(oldPid) || seen.some((text) => text.includes('Update installed'));
      }, 60000, 50);
      const progressTexts = seen.filter((text) => /Downloading update\.\.\. \d+%/.test(text));
      assert(progressTexts.length > 0, `no progress on the banner; saw ${JSON.stringify(seen)}`);
      assert(/\d+(\.\d+)? (Bytes|KB|MB) \/ \d+(\.\d+)? MB/.test(progressTexts[progressTexts.length - 1]), `progress sizes in "${progressTexts.at(-1)}"`);
      assert(seen.some((text) => text.includes('Download complete! Installing...')), `no install step; saw ${JSON.stringify(seen)}`);
      console.log(`# panel texts: ${JSON.stringify(seen)}`);
      await waitFor('the replaced executable', () => Buffer.compare(fs.readFileSync(exe), replacement) === 0, 20000);
      await waitFor('the new process', () => processesOf(exe).some((pid) => pid !== oldPid), 20000);
      await waitFor('.old to be removed by the new process', () => !fs.existsSync(`${exe}.old`), 20000);
      await sleep(2500); // let the relaunched window paint for the picture
      await panel.screenshot(shots, 'relaunched.png');
    });

    await check('the relaunched window reports the new version and has nothing newer to offer', async () => {
      if (session) await session.close().catch(() => {});
      session = undefined;
      for (const pid of processesOf(exe)) process.kill(Number(pid), 'SIGTERM');
      await waitFor('the relaunched host to exit', () => processesOf(exe).length === 0, 10000);
      const again = await newSession(driver, exe, ['--automation']);
      try {
        await waitFor('the user bar of the still signed-in window', () => panel.present(again, '[data-testid="user-bar"]'), 30000, 200);
        await panel.openAppVersionTab(again);
        await waitFor('the new version', async () => (await panel.textOf(again, '[data-testid="app-version-current"]')) === `v${version}`, 20000, 200);
        await waitFor('the check to finish', async () => (await panel.textOf(again, '[data-testid="app-version-status"]')) === 'Up to date', 20000, 200);
        // The offer was the version now running: no banner, no dot.
        assert(!(await panel.present(again, '[data-testid="update-banner"]')), 'the banner still offers an update');
        assert(!(await panel.present(again, '[data-testid="settings-appversion-dot"]')), 'the tab still carries the dot');
        await panel.screenshot(shots, 'app-version-new-en.png', again);
      } finally {
        await again.close().catch(() => {});
      }
    });
  }
} catch (error) {
  fail('session', `${error.message}\n${driver.stderr()}${devserver ? `\n# devserver:\n${devserver.output().slice(-1500)}` : ''}`);
} finally {
  if (session) await session.close().catch(() => {});
  await driver.stop();
  await devserver?.stop();
  for (const pid of processesOf(exe)) process.kill(Number(pid), 'SIGTERM');
  server.stdin.end();
  server.kill('SIGTERM');
}

fs.rmSync(work, { recursive: true, force: true });
finish();
