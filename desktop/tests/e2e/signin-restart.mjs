// Signs in through the real window against the real devserver, closes the
// host, starts it again and expects the chat route, still signed in: the
// sign-in cookie and the chosen workspace live in the per-user data folder.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { newSession, sleep, startDriver, waitFor } from './webdriver.mjs';

// The client compiled into the host talks to this port and no other.
const PORT = 8787;
const API = `http://127.0.0.1:${PORT}`;
const OWNER = 'owner@demo.test';
const PASSWORD = 'Demo#2026pass';
const NAME = 'sign-in survives closing and starting the host again (real devserver)';

function portTaken(port) {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.once('error', () => resolve(true));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(false)));
  });
}

async function startDevserver(executable, dataDir, origin) {
  const child = spawn(
    executable,
    ['--port', String(PORT), '--data-dir', dataDir, '--seed', 'demo', '--dev-hooks',
      '--allowed-origin', origin, '--exit-with-stdin'],
    { stdio: ['pipe', 'pipe', 'pipe'] },
  );
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  child.stderr.on('data', (chunk) => (output += chunk));
  const stop = () =>
    new Promise((resolve) => {
      if (child.exitCode !== null || child.signalCode !== null) return resolve();
      child.once('exit', resolve);
      process.kill(child.pid, 'SIGTERM');
    });
  try {
    await waitFor('the devserver', async () => {
      if (child.exitCode !== null) throw new Error(`devserver exited ${child.exitCode}: ${output}`);
      return (await fetch(`${API}/__dev/outbox?email=${encodeURIComponent(OWNER)}`)).ok;
    }, 15000, 200);
  } catch (error) {
    await stop();
    throw error;
  }
  return { stop, output: () => output };
}

async function mails() {
  const response = await fetch(`${API}/__dev/outbox?email=${encodeURIComponent(OWNER)}`);
  const envelope = await response.json();
  return envelope.data ?? [];
}

const pathname = (session) => session.execute('return location.pathname');
const present = (session, css) => session.execute('return document.querySelector(arguments[0]) !== null', [css]);

async function waitForPath(session, pattern, what) {
  return waitFor(what, async () => pattern.test(await pathname(session)), 20000, 200);
}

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
        await waitForPath(session, /^\/auth\/login$/, 'the sign-in view');
        await waitFor('the sign-in form', () => present(session, '[data-testid="login-form"]'), 20000);

        const before = (await mails())[0]?.id ?? 0;
        await session.type(await session.find('input[name="email"]'), OWNER);
        await session.type(await session.find('input[name="password"]'), PASSWORD);
        await session.click(await session.find('[data-testid="login-form"] button[type="submit"]'));

        await waitForPath(session, /^\/auth\/verify-email$/, 'the code view');
        const mail = await waitFor('the e-mailed code', async () => (await mails()).find((row) => Number(row.id) > Number(before)), 10000, 200);
        const code = String(mail.code);
        await waitFor('the code slots', () => present(session, '[data-testid="code-input"] input'));
        for (let index = 0; index < code.length; index += 1) {
          const slot = await session.find(`[data-testid="code-input"] input:nth-of-type(${index + 1})`);
          await session.type(slot, code[index]);
        }

        await waitForPath(session, /^\/workspaces\/select-account$/, 'the workspace chooser');
        await waitFor('a workspace row', () => present(session, '[data-testid="workspace-row"]'), 20000);
        const row = await session.find('[data-testid="workspace-row"]');
        domain = await session.execute('return document.querySelector(\'[data-testid="workspace-row"]\').dataset.domain');
        await session.click(row);
        await waitForPath(session, new RegExp(`^/w/${domain}/chat$`), 'the chat route');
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
