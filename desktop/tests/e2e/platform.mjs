// The real devserver beside the real window, and the steps a member takes in it:
// shared by the sign-in, overlay and update-panel scripts.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { sleep, waitFor } from './webdriver.mjs';

// The client compiled into the host talks to this port and no other.
export const PORT = 8787;
export const API = `http://127.0.0.1:${PORT}`;
export const OWNER = 'owner@demo.test';
const PASSWORD = process.env.KELVORA_DEMO_PASSWORD ?? 'Demo#2026pass';

export function portTaken(port = PORT) {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.once('error', () => resolve(true));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(false)));
  });
}

export async function startDevserver(executable, dataDir, origin, extraArgs = []) {
  const child = spawn(
    executable,
    ['--port', String(PORT), '--data-dir', dataDir, '--seed', 'demo', '--dev-hooks', '--allowed-origin', origin, '--exit-with-stdin', ...extraArgs],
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
      return (await fetch(`${API}/healthz`)).ok;
    }, 15000, 200);
  } catch (error) {
    await stop();
    throw error;
  }
  return { stop, output: () => output };
}

async function mails() {
  const envelope = await (await fetch(`${API}/__dev/outbox?email=${encodeURIComponent(OWNER)}`)).json();
  return envelope.data ?? [];
}

export const present = (session, css) => session.execute('return document.querySelector(arguments[0]) !== null', [css]);
export const textOf = (session, css) =>
  session.execute('const el = document.querySelector(arguments[0]); return el ? el.textContent.replace(/\\s+/g, " ").trim() : null;', [css]);
const pathname = (session) => session.execute('return location.pathname');

export async function waitForPath(session, pattern, what) {
  return waitFor(what, async () => pattern.test(await pathname(session)), 20000, 200);
}

/** The owner signs in through the window's own views, view by view, and reaches the chat route; answers the workspace's domain. */
export async function signIn(session) {
  await waitForPath(session, /^\/auth\/login$/, 'the sign-in view');
  await waitFor('the sign-in form', () => present(session, '[data-testid="login-form"]'), 30000, 200);
  const before = (await mails())[0]?.id ?? 0;
  await session.type(await session.find('input[name="email"]'), OWNER);
  await session.type(await session.find('input[name="password"]'), PASSWORD);
  await session.click(await session.find('[data-testid="login-form"] button[type="submit"]'));
  await waitForPath(session, /^\/auth\/verify-email$/, 'the code view');
  const mail = await waitFor('the e-mailed code', async () => (await mails()).find((row) => Number(row.id) > Number(before)), 10000, 200);
  const code = String(mail.code);
  await waitFor('the code slots', () => present(session, '[data-testid="code-input"] input'));
  for (let index = 0; index < code.length; index += 1) {
    await session.type(await session.find(`[data-testid="code-input"] input:nth-of-type(${index + 1})`), code[index]);
  }
  await waitForPath(session, /^\/workspaces\/select-account$/, 'the workspace chooser');
  await waitFor('a workspace row', () => present(session, '[data-testid="workspace-row"]'), 20000, 200);
  const domain = await session.execute('return document.querySelector(\'[data-testid="workspace-row"]\').dataset.domain');
  await session.click(await session.find('[data-testid="workspace-row"]'));
  await waitForPath(session, new RegExp(`^/w/${domain}/chat$`), 'the chat route');
  await waitFor('the user bar', () => present(session, '[data-testid="user-bar"]'), 30000, 200);
  return domain;
}

/** The page as the window paints it; falls back to the X screen when WebKit cannot answer. */
export async function screenshot(dir, name, session) {
  const file = path.join(dir, name);
  if (session) {
    const covered = () => session.execute('return !!document.querySelector(\'[data-testid="session-loading"], [data-testid="global-loading"]\')');
    await waitFor('the page without a loading overlay', async () => !(await covered()), 15000, 100).catch((error) => console.log(`# ${error.message}`));
    // WebKit answers with the last painted frame: let the current state reach the screen first.
    await session.executeAsync('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 100)));');
  }
  if (session) fs.writeFileSync(file, Buffer.from(await session.screenshot(), 'base64'));
  else execFileSync('import', ['-window', 'root', file]);
  console.log(`# screenshot: ${file}`);
  return file;
}

/** Switches the window's language the way a stored preference does, then waits for the chat again. */
export async function switchLanguage(session, language) {
  await session.execute(`document.cookie = 'locale=${language}; path=/'; localStorage.setItem('i18nextLng', '${language}'); location.reload();`);
  await sleep(300); // the old document is still there for a moment after reload() returns
  await waitFor('the user bar after reload', async () => (await session.execute('return document.documentElement.lang')) === language && present(session, '[data-testid="user-bar"]'), 30000, 200);
}

/** Escape as the keyboard gives it: the open overlay's layer listens on the document. */
export const pressEscape = (session) => session.execute('(document.activeElement || document).dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }))');
