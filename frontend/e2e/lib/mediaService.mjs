// The development media service beside the devserver, so calls really connect: started on a
// free port, posting its webhooks to the devserver. Absent (not installed) it is skipped and
// the call tests that need media say so.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { FRONTEND } from './devserver.mjs';

const SERVICE = join(FRONTEND, '..', 'mediaservice');

export function mediaServiceAvailable() {
  return existsSync(join(SERVICE, 'src/main.mjs')) && existsSync(join(SERVICE, 'node_modules/werift'));
}

/** Starts it; resolves once it listens. `stop()` ends it. */
export async function startMediaService({ port, webhookUrl }) {
  const child = spawn(process.execPath, [join(SERVICE, 'src/main.mjs'), '--host', '127.0.0.1', '--port', String(port), '--webhook-url', webhookUrl], {
    cwd: SERVICE,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let log = '';
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`media service did not start:\n${log}`)), 20_000);
    const onData = (chunk) => {
      log += chunk;
      if (/listening on ws:\/\//.test(log)) {
        clearTimeout(timer);
        resolve();
      }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`media service exited with ${code}:\n${log}`));
    });
  });
  child.stdout.on('data', (chunk) => (log = (log + chunk).slice(-20_000)));
  return {
    url: `ws://127.0.0.1:${port}`,
    log: () => log,
    async stop() {
      if (child.exitCode !== null) return;
      const exited = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
      await exited;
      clearTimeout(timer);
    },
  };
}
