// Starts the real devserver on a free port with a fresh data folder, serving the
// client built for that origin, and stops it afterwards.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const FRONTEND = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const REPO = resolve(FRONTEND, '..');

export function findDevserver() {
  const candidates = [
    process.env.KELVORA_DEVSERVER,
    process.env.KELVORA_BUILD_DIR && join(process.env.KELVORA_BUILD_DIR, 'devserver/kelvora-devserver'),
    join(REPO, 'build/devserver/kelvora-devserver'),
    join(REPO, 'build-devserver/devserver/kelvora-devserver'),
  ].filter(Boolean);
  return candidates.find((path) => existsSync(path));
}

export function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

/** The client as the test profile builds it: its API and socket point at `origin`. */
export function buildClient(origin, outDir) {
  const result = spawnSync('npx', ['vite', 'build', '--mode', 'test', '--outDir', outDir, '--emptyOutDir', '--logLevel', 'error', '--bypass-lock'], {
    cwd: FRONTEND,
    env: { ...process.env, KELVORA_SERVICE_ORIGIN: origin },
    encoding: 'utf8',
  });
  if (result.status !== 0) throw new Error(`client build failed:\n${result.stdout}\n${result.stderr}`);
}

export async function startDevserver({ binary, port, clientDir, extraArgs = [] }) {
  const dataDir = mkdtempSync(join(tmpdir(), 'kelvora-e2e-data-'));
  const origin = `http://127.0.0.1:${port}`;
  const args = ['--port', String(port), '--data-dir', dataDir, '--client-dir', clientDir, '--seed', 'demo', '--dev-hooks', '--allowed-origin', origin, ...extraArgs];
  let log = '';
  let child;
  let exited;

  const launch = async () => {
    child = spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    child.stdout.on('data', (chunk) => (log += chunk));
    child.stderr.on('data', (chunk) => (log += chunk));
    exited = new Promise((resolveExit) => child.once('exit', (code) => resolveExit(code)));
    const deadline = Date.now() + 20_000;
    for (;;) {
      if (child.exitCode !== null) throw new Error(`devserver exited with ${child.exitCode}:\n${log}`);
      try {
        const response = await fetch(`${origin}/__dev/outbox`);
        if (response.ok) break;
      } catch {
        // not listening yet
      }
      if (Date.now() > deadline) {
        child.kill('SIGKILL');
        throw new Error(`devserver did not start within 20 s:\n${log}`);
      }
      await new Promise((r) => setTimeout(r, 150));
    }
  };

  const halt = async () => {
    if (child.exitCode === null) {
      child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
      await exited;
      clearTimeout(timer);
    }
  };

  await launch();
  return {
    origin,
    dataDir,
    binary,
    clientDir,
    log: () => log,
    /** Stops the process but keeps its data, for tests of what clients do while it is away. */
    halt,
    /** Starts it again on the same port and data. */
    resume: launch,
    async stop() {
      await halt();
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
