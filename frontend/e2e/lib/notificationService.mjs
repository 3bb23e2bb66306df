// A private session bus with the notification service stand-in on it (desktop/tests/tools):
// a browser started with `env` shows its notifications there, and `click(id)` answers as a
// person's click on the popup does.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import readline from 'node:readline';
import { FRONTEND } from './devserver.mjs';

export function findNotificationService() {
  const candidates = [
    process.env.KELVORA_BUILD_DIR && join(process.env.KELVORA_BUILD_DIR, 'desktop/tests/kelvora-test-notifications'),
    join(FRONTEND, '../build/desktop/tests/kelvora-test-notifications'),
  ].filter(Boolean);
  return candidates.find((path) => existsSync(path));
}

function firstLine(stream) {
  return new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: stream });
    lines.once('line', (line) => {
      lines.close();
      resolve(line.trim());
    });
    stream.once('error', reject);
  });
}

export async function startNotificationService(binary) {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const address = await firstLine(bus.stdout);
  const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: address };
  const service = spawn(binary, [], { env, stdio: ['pipe', 'pipe', 'inherit'] });
  const events = [];
  const waiters = new Set();
  readline.createInterface({ input: service.stdout }).on('line', (line) => {
    const event = JSON.parse(line);
    events.push(event);
    for (const waiter of [...waiters]) waiter();
  });

  /** Resolves with the first recorded event that `match` accepts (past or future). */
  function waitFor(match, what, timeoutMs = 10_000) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const found = events.find(match);
        if (!found) return;
        waiters.delete(check);
        clearTimeout(timer);
        resolve(found);
      };
      const timer = setTimeout(() => {
        waiters.delete(check);
        reject(new Error(`no ${what} within ${timeoutMs} ms (seen: ${JSON.stringify(events)})`));
      }, timeoutMs);
      waiters.add(check);
      check();
    });
  }

  await waitFor((event) => event.event === 'ready', 'notification service');
  return {
    env,
    events,
    notifications: () => events.filter((event) => event.event === 'notify'),
    /** The notifications still on screen: shown and neither closed nor clicked. */
    showing: () => events.filter((event) => event.event === 'notify' && !events.some((other) => other.id === event.id && other.event !== 'notify')),
    waitFor,
    waitForNotification: (match = () => true, timeoutMs) => waitFor((event) => event.event === 'notify' && match(event), 'notification', timeoutMs),
    click(id) {
      service.stdin.write(`click ${id}\n`);
    },
    async stop() {
      service.stdin.end();
      service.kill();
      bus.kill();
    },
  };
}
