// The update panel in the real window: signed in against the real devserver, the
// page's own user bar checks, offers, downloads, reports failures and installs.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { newSession, sleep, startDriver, waitFor } from '../e2e/webdriver.mjs';

// The client compiled into the host talks to this port and no other.
const PORT = 8787;
const API = `http://127.0.0.1:${PORT}`;
const OWNER = 'owner@demo.test';
const PASSWORD = 'Demo#2026pass';

export function portTaken(port = PORT) {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.once('error', () => resolve(true));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(false)));
  });
}

export async function startDevserver(executable, dataDir, origin) {
  const child = spawn(
    executable,
    ['--port', String(PORT), '--data-dir', dataDir, '--seed', 'demo', '--dev-hooks', '--allowed-origin', origin, '--exit-with-stdin'],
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
  await waitFor('the devserver', async () => {
    if (child.exitCode !== null) throw new Error(`devserver exited ${child.exitCode}: ${output}`);
    return (await fetch(`${API}/healthz`)).ok;
  }, 15000, 200);
  return { stop, output: () => output };
}

async function mails() {
  const envelope = await (await fetch(`${API}/__dev/outbox?email=${encodeURIComponent(OWNER)}`)).json();
  return envelope.data ?? [];
}

/** The error reports the devserver's ingest stored, as JSON text each. */
export async function errorReports() {
  const envelope = await (await fetch(`${API}/__dev/error-reports`)).json();
  return (envelope.data ?? []).map((row) => JSON.stringify(row.payload));
}

export const present = (session, css) => session.execute('return document.querySelector(arguments[0]) !== null', [css]);
export const textOf = (session, css) =>
  session.execute('const el = document.querySelector(arguments[0]); return el ? el.textContent.replace(/\\s+/g, " ").trim() : null;', [css]);

/** The owner signs in through the window's own views and reaches the chat route. */
export async function signIn(session) {
  const pathname = () => session.execute('return location.pathname');
  await waitFor('the sign-in form', () => present(session, '[data-testid="login-form"]'), 30000, 200);
  const before = (await mails())[0]?.id ?? 0;
  await session.type(await session.find('input[name="email"]'), OWNER);
  await session.type(await session.find('input[name="password"]'), PASSWORD);
  await session.click(await session.find('[data-testid="login-form"] button[type="submit"]'));
  await waitFor('the code view', async () => (await pathname()) === '/auth/verify-email', 20000, 200);
  const mail = await waitFor('the e-mailed code', async () => (await mails()).find((row) => Number(row.id) > Number(before)), 10000, 200);
  const code = String(mail.code);
  await waitFor('the code slots', () => present(session, '[data-testid="code-input"] input'));
  for (let index = 0; index < code.length; index += 1) {
    await session.type(await session.find(`[data-testid="code-input"] input:nth-of-type(${index + 1})`), code[index]);
  }
  await waitFor('a workspace row', () => present(session, '[data-testid="workspace-row"]'), 20000, 200);
  await session.click(await session.find('[data-testid="workspace-row"]'));
  await waitFor('the user bar', () => present(session, '[data-testid="user-bar"]'), 30000, 200);
}

export async function openAppVersionTab(session) {
  if (!(await present(session, '[data-testid="settings-dialog"]'))) await session.click(await session.find('[data-testid="open-settings"]'));
  await waitFor('the settings dialog', () => present(session, '[data-testid="settings-tab-appversion"]'));
  await session.click(await session.find('[data-testid="settings-tab-appversion"]'));
  await waitFor('the App Version tab', () => present(session, '[data-testid="app-version-tab"]'));
}

export async function closeSettings(session) {
  await session.execute('document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }))');
  await waitFor('the settings dialog to close', async () => !(await present(session, '[data-testid="settings-dialog"]')));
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

/** Keeps every text the banner and the tab's status line show, in the page, for reading later. */
export async function recordPanelTexts(session) {
  await session.execute(`
    window.__panelTexts = [];
    const note = () => {
      for (const css of ['[data-testid="update-banner"]', '[data-testid="app-version-status"]']) {
        const el = document.querySelector(css);
        const text = el && el.textContent.replace(/\\s+/g, ' ').trim();
        if (text && window.__panelTexts[window.__panelTexts.length - 1] !== text) window.__panelTexts.push(text);
      }
    };
    new MutationObserver(note).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });`);
}

export { newSession, startDriver };
