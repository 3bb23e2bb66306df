// Starts the real devserver executable on a free port with a fresh data dir.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

export function buildDir() {
  return process.env.KELVORA_BUILD_DIR || path.resolve(here, '../../../../build');
}

export function executable(name = 'kelvora-devserver') {
  const file = path.join(buildDir(), 'devserver', name);
  if (!existsSync(file)) throw new Error(`${file} not found: build the devserver first`);
  return file;
}

// Spawns `file args...` and resolves once it prints "listening on http://127.0.0.1:<port>".
export function spawnListening(file, args, { env = {} } = {}) {
  // The child holds our end of its stdin and stops when it closes, so a killed test run leaves no server behind.
  const child = spawn(file, [...args, '--exit-with-stdin'], { stdio: ['pipe', 'pipe', 'pipe'], env: { ...process.env, ...env } });
  const lines = [];
  return new Promise((resolve, reject) => {
    let buffered = '';
    const onData = (chunk) => {
      buffered += chunk.toString();
      let nl;
      while ((nl = buffered.indexOf('\n')) >= 0) {
        const line = buffered.slice(0, nl);
        buffered = buffered.slice(nl + 1);
        lines.push(line);
        const m = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(line);
        if (m) resolve({ child, port: Number(m[1]), lines });
      }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.on('exit', (code) => reject(new Error(`${path.basename(file)} exited with ${code}:\n${lines.join('\n')}`)));
    setTimeout(() => reject(new Error(`${path.basename(file)} did not start:\n${lines.join('\n')}`)), 15000).unref();
  });
}

export async function stopChild(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((r) => child.once('exit', r));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
  await exited;
  clearTimeout(timer);
}

// A devserver with the demo seed and dev hooks. port 0 picks a free port;
// pass the same dataDir and port to restart it in place.
export async function startDevserver({ port = 0, dataDir, seed = true, extraArgs = [], ownsData = !dataDir, devHooks = true } = {}) {
  const owned = ownsData;
  const dir = dataDir || mkdtempSync(path.join(tmpdir(), 'kelvora-devserver-'));
  const args = ['--port', String(port), '--data-dir', dir, ...(devHooks ? ['--dev-hooks'] : []), ...extraArgs];
  if (seed) args.push('--seed', 'demo');
  const { child, port: actual, lines } = await spawnListening(executable(), args);
  const base = `http://127.0.0.1:${actual}`;
  return {
    child, port: actual, base, dataDir: dir, lines,
    async stop({ keepData = false } = {}) {
      await stopChild(child);
      if (owned && !keepData) rmSync(dir, { recursive: true, force: true });
    },
  };
}
