// Fan-out benchmark: 200 clients in one conversation room, one sender, against
// our realtime library (socketio-bench-server) and the reference npm socket.io
// server, in the same run. Prints deliveries per second, latency percentiles,
// the CPU of server and load generator, and memory per idle connection.
//
//   node devserver/bench/fanout.mjs [--clients 200] [--seconds 5] [--window 20] [--idle 1000]
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../tests/js/package.json'));
const WebSocket = require('ws');

const arg = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const CLIENTS = arg('clients', 200);
const SECONDS = arg('seconds', 5);
const WINDOW = arg('window', 20);
const IDLE = arg('idle', 1000);
const WORKERS = arg('workers', 2);
const buildDir = process.env.KELVORA_BUILD_DIR || path.resolve(here, '../../build');

function start(cmd, args) {
  const child = spawn(cmd, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      const m = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(d.toString());
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on('exit', (code) => reject(new Error(`${cmd} exited ${code}`)));
  });
}
const servers = {
  'kelvora socketio': () => start(path.join(buildDir, 'devserver', 'socketio-bench-server'), ['--port', '0', '--threads', String(arg('threads', 1))]),
  'node socket.io': () => start(process.execPath, [path.join(here, 'reference_server.mjs'), '0']),
};

function procStat(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  const ticks = Number(fields[11]) + Number(fields[12]);  // utime + stime
  const rssKb = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
  return { cpuMs: ticks * 10, rssKb };
}

// A raw Engine.IO/Socket.IO client: joins "/", answers pings, hands event frames on.
function rawClient(port, onEvent) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(`ws://127.0.0.1:${port}/socket.io/?EIO=4&transport=websocket`);
    ws.on('message', (data) => {
      const f = data.toString();
      if (f === '2') return ws.send('3');
      if (f[0] === '0') return ws.send('40');
      if (f.startsWith('40')) return resolve(ws);
      if (f.startsWith('42') && onEvent) onEvent(f);
    });
    ws.on('error', reject);
  });
}

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : NaN;
}

async function fanout(name) {
  const { child, port } = await servers[name]();
  const perWorker = Math.ceil((CLIENTS - 1) / WORKERS);
  const workers = [];
  for (let i = 0; i < WORKERS; i++) {
    const count = Math.min(perWorker, CLIENTS - 1 - i * perWorker);
    const w = new Worker(new URL('./fanout_worker.mjs', import.meta.url), { workerData: { port, count } });
    workers.push(w);
    await new Promise((r) => w.once('message', r));  // connected
  }
  let acked = 0;
  let seq = 0;
  const payload = 'x'.repeat(200);
  const sender = await rawClient(port, () => { acked++; pump(); });
  let sending = true;
  function pump() {
    while (sending && seq - acked < WINDOW) {
      seq++;
      const t = performance.timeOrigin + performance.now();
      sender.send(`42["bench:send",{"seq":${seq},"t":${t},"text":"${payload}"}]`);
    }
  }
  const cpu0 = process.cpuUsage();
  const s0 = procStat(child.pid);
  const t0 = performance.now();
  for (const w of workers) w.postMessage('start');
  pump();
  await new Promise((r) => setTimeout(r, SECONDS * 1000));
  sending = false;
  await new Promise((r) => setTimeout(r, 1000));  // let the last messages land
  const results = await Promise.all(workers.map((w) => new Promise((r) => { w.once('message', r); w.postMessage('stop'); })));
  const elapsed = (performance.now() - t0) / 1000;
  const s1 = procStat(child.pid);
  const cpu = process.cpuUsage(cpu0);
  const delivered = results.reduce((n, r) => n + r.count, 0) + acked;
  const latencies = Float64Array.from(results.flatMap((r) => Array.from(r.latencies))).sort();
  sender.close();
  for (const w of workers) await w.terminate();
  child.kill('SIGTERM');
  return {
    name, sent: seq, delivered,
    perSecond: delivered / elapsed,
    p50: percentile(latencies, 50), p99: percentile(latencies, 99),
    serverCpu: (s1.cpuMs - s0.cpuMs) / (elapsed * 10),
    loadCpu: (cpu.user + cpu.system) / 1000 / (elapsed * 10),
  };
}

async function idleMemory(name) {
  const { child, port } = await servers[name]();
  await new Promise((r) => setTimeout(r, 300));
  const before = procStat(child.pid).rssKb;
  const clients = [];
  for (let i = 0; i < IDLE; i++) clients.push(await rawClient(port));
  await new Promise((r) => setTimeout(r, 1000));
  const after = procStat(child.pid).rssKb;
  for (const c of clients) c.close();
  child.kill('SIGTERM');
  return { name, perConnectionKb: (after - before) / IDLE, before, after };
}

const runs = [];
for (const name of Object.keys(servers)) runs.push(await fanout(name));
const idle = [];
for (const name of Object.keys(servers)) idle.push(await idleMemory(name));

console.log(`\nfan-out: ${CLIENTS} clients in one room, one sender, window ${WINDOW}, ${SECONDS} s, 200-byte text`);
console.log('server             sent   deliveries/s   p50 ms   p99 ms   server CPU%   load-gen CPU%');
for (const r of runs)
  console.log(`${r.name.padEnd(17)} ${String(r.sent).padStart(6)} ${r.perSecond.toFixed(0).padStart(14)} ${r.p50.toFixed(2).padStart(8)} ${r.p99.toFixed(2).padStart(8)} ${r.serverCpu.toFixed(0).padStart(13)} ${r.loadCpu.toFixed(0).padStart(15)}`);
console.log(`ratio (kelvora / node): ${(runs[0].perSecond / runs[1].perSecond).toFixed(2)}x deliveries/s, p99 ${(runs[0].p99 / runs[1].p99).toFixed(2)}x`);
console.log(`\nidle connections: ${IDLE}`);
for (const m of idle) console.log(`${m.name.padEnd(17)} ${m.perConnectionKb.toFixed(1)} KB per connection (RSS ${m.before} -> ${m.after} KB)`);
