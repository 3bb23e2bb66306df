// A small W3C WebDriver client over plain fetch, enough to drive the host
// through WebKitWebDriver.
import { spawn } from 'node:child_process';
import net from 'node:net';

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function waitFor(what, check, timeoutMs = 10000, stepMs = 100) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await sleep(stepMs);
  }
  throw new Error(`timed out waiting for ${what} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`);
}

// Starts WebKitWebDriver on a free port; stop() ends it.
export async function startDriver(env) {
  const port = await freePort();
  const child = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env,
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const base = `http://127.0.0.1:${port}`;
  await waitFor('WebKitWebDriver', async () => (await fetch(`${base}/status`)).ok, 10000);
  return {
    base,
    stderr: () => stderr,
    stop: () =>
      new Promise((resolve) => {
        if (child.exitCode !== null) return resolve();
        child.once('exit', resolve);
        child.kill('SIGTERM');
      }),
  };
}

async function command(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await response.json();
  if (!response.ok || (json.value && json.value.error)) {
    throw new Error(`${method} ${path}: ${json.value ? `${json.value.error}: ${json.value.message}` : response.status}`);
  }
  return json.value;
}

export async function newSession(driver, binary, args = []) {
  const value = await command(driver.base, 'POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
  });
  const base = `${driver.base}/session/${value.sessionId}`;
  return {
    id: value.sessionId,
    url: () => command(base, 'GET', '/url'),
    navigate: (url) => command(base, 'POST', '/url', { url }),
    title: () => command(base, 'GET', '/title'),
    execute: (script, args = []) => command(base, 'POST', '/execute/sync', { script, args }),
    executeAsync: (script, args = []) => command(base, 'POST', '/execute/async', { script, args }),
    close: () => command(base, 'DELETE', ''),
    // The page as WebKit paints it, base64 PNG (independent of what the X server shows).
    screenshot: () => command(base, 'GET', '/screenshot'),
    // Elements get real pointer and key input, as a user would give it.
    find: async (css) => Object.values(await command(base, 'POST', '/element', { using: 'css selector', value: css }))[0],
    click: (element) => command(base, 'POST', `/element/${element}/click`, {}),
    type: (element, text) => command(base, 'POST', `/element/${element}/value`, { text }),
  };
}
