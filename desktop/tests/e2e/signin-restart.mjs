// Signs in through the real window against the real devserver, closes the
// host, starts it again and expects the chat route, still signed in: the
// sign-in cookie and the chosen workspace live in the per-user data folder.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { overlaysFollowTheLanguage } from './overlays.mjs';
import { PORT, portTaken, present, signIn, startDevserver, waitForPath } from './platform.mjs';
import { newSession, sleep, startDriver, waitFor } from './webdriver.mjs';

const NAME = 'sign-in survives closing and starting the host again (real devserver)';

/**
 * @param ctx.exe the copied host executable; ctx.ourProcesses lists its running instances
 * @param ctx.check / ctx.skip the runner's reporting
 */
export async function signInSurvivesRestart({ exe, buildDir, work, artifacts, origin, check, skip, ourProcesses }) {
  const devserverExe = path.join(buildDir, 'devserver', 'kelvora-devserver');
  if (!fs.existsSync(devserverExe)) return skip(NAME, `${devserverExe} is not built`);
  if (await portTaken(PORT)) return skip(NAME, `port ${PORT} is in use; the compiled-in client can only reach a devserver there`);

  const appdata = path.join(work, 'appdata-signin');
  const dataDir = fs.mkdtempSync(path.join(work, 'devserver-'));

  const closeHost = async (driver, session) => {
    if (session) await session.close().catch(() => {});
    await driver.stop();
    for (const pid of ourProcesses()) process.kill(Number(pid), 'SIGTERM');
    await waitFor('the host to exit', () => ourProcesses().length === 0, 10000);
  };

  await check(NAME, async () => {
    const devserver = await startDevserver(devserverExe, dataDir, origin);
    try {
      let domain;
      const first = await startDriver({ ...process.env, APPDATA: appdata });
      let session;
      try {
        session = await newSession(first, exe, ['--automation']);
        domain = await signIn(session);
        await waitFor('the member name', () => present(session, '[data-testid="member-name"]'), 20000);
      } finally {
        await closeHost(first, session);
      }

      const second = await startDriver({ ...process.env, APPDATA: appdata });
      let next;
      try {
        next = await newSession(second, exe, ['--automation']);
        // Started at the root, a signed-in window moves on to its workspace's chat.
        await waitForPath(next, new RegExp(`^/w/${domain}/chat$`), `the chat route of ${domain}`);
        const name = await waitFor('the member name', () =>
          next.execute('const el = document.querySelector(\'[data-testid="member-name"]\'); return el && el.textContent.trim();'), 20000);
        // The socket handshake is cross-site too: it needs the same cookie.
        await waitFor('the realtime connection', () => present(next, '[data-testid="realtime-state"] .bg-emerald-500'), 20000);
        // A rejected session would send the window to the sign-in view a moment later.
        await sleep(1500);
        const [where, stored] = await next.execute("return [location.pathname, JSON.parse(localStorage.getItem('workspace') || 'null')]");
        if (where !== `/w/${domain}/chat`) throw new Error(`left the chat route for ${where}`);
        if (stored?.domain !== domain) throw new Error(`stored workspace after restart: ${JSON.stringify(stored)}`);
        const shot = path.join(artifacts, 'desktop-signed-in-after-restart.png');
        execFileSync('import', ['-window', 'root', shot]);
        console.log(`# signed in after restart as "${name}": ${shot}`);
        await overlaysFollowTheLanguage(next, artifacts, check);
      } finally {
        await closeHost(second, next);
      }
    } catch (error) {
      throw new Error(`${error.message}\n# devserver output:\n${devserver.output().slice(-2000)}`);
    } finally {
      await devserver.stop();
    }
  });
}
