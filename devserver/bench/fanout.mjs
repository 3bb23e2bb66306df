// Fan-out benchmark: 200 clients in one conversation room, one sender, against
// our realtime library (socketio-bench-server), the reference npm socket.io
// server and a raw epoll writer (raw-fanout-floor, the floor), in the same run.
// Prints deliveries per second, latency percentiles, the CPU of server and load
// generator, server CPU-seconds per million deliveries with the ratios to the
// reference and to the floor, the load average, and memory per idle connection.
//
//   node devserver/bench/fanout.mjs [--clients 200] [--seconds 5] [--window 20] [--idle 1000]
//        [--rate 200 (messages/s; 0: free-running)] [--threads 1] [--ours <socketio-bench-server>]
//        [--idle 0 skips the memory part]
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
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
// Messages per second the sender offers (0: as fast as the window lets it). A fixed rate puts the
// same work on every server, so their CPU per delivery compares like for like; free-running, the
// fastest server also meets the busiest (and so cheapest to wake) receivers.
const RATE = arg('rate', 200);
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
const strArg = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const ours = strArg('ours', path.join(buildDir, 'devserver', 'socketio-bench-server'));
const servers = {
  'kelvora socketio': () => start(ours, ['--port', '0', '--threads', String(arg('threads', 1))]),
  'node socket.io': () => start(process.execPath, [path.join(here, 'reference_server.mjs'), '0']),
  'raw epoll floor': () => start(path.join(buildDir, 'devserver', 'raw-fanout-floor'), ['--port', '0']),
};
const memoryServers = ['kelvora socketio', 'node socket.io'];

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
  let allowance = RATE > 0 ? 0 : Infinity;
  let pacer = null;
  let lastTick = 0;
  function tick() {  // credits by the clock, not by the timer's count, which drifts under load
    const now = performance.now();
    allowance = Math.min(allowance + ((now - lastTick) * RATE) / 1000, WINDOW);
    lastTick = now;
    pump();
  }
  function pump() {
    while (sending && seq - acked < WINDOW && allowance >= 1) {
      allowance--;
      seq++;
      const t = performance.timeOrigin + performance.now();
      sender.send(`42["bench:send",{"seq":${seq},"t":${t},"text":"${payload}"}]`);
    }
  }
  const cpu0 = process.cpuUsage();
  const s0 = procStat(child.pid);
  const t0 = performance.now();
  for (const w of workers) w.postMessage('start');
  if (RATE > 0) {
    lastTick = performance.now();
    allowance = 1;
    pacer = setInterval(tick, 5);
  }
  pump();
  await new Promise((r) => setTimeout(r, SECONDS * 1000));
  sending = false;
  if (pacer) clearInterval(pacer);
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
    cpuPerMillion: (s1.cpuMs - s0.cpuMs) / 1000 / (delivered / 1e6),  // CPU-seconds per million deliveries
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

const load0 = loadavg();
const runs = {};
for (const name of Object.keys(servers)) runs[name] = await fanout(name);
const load1 = loadavg();
const idle = [];
if (IDLE > 0) for (const name of memoryServers) idle.push(await idleMemory(name));

const fmtLoad = (l) => l.map((x) => x.toFixed(2)).join(' ');
console.log(`\nfan-out: ${CLIENTS} clients in one room, one sender, ${RATE > 0 ? `${RATE} messages/s offered, ` : ''}window ${WINDOW}, ${SECONDS} s, 200-byte text`);
console.log(`load average (1/5/15 min) before: ${fmtLoad(load0)}, after: ${fmtLoad(load1)}`);
console.log('server             sent   deliveries/s   p50 ms   p99 ms   server CPU%   load-gen CPU%   CPU-s per 1M deliveries');
for (const r of Object.values(runs))
  console.log(`${r.name.padEnd(17)} ${String(r.sent).padStart(6)} ${r.perSecond.toFixed(0).padStart(14)} ${r.p50.toFixed(2).padStart(8)} ${r.p99.toFixed(2).padStart(8)} ${r.serverCpu.toFixed(0).padStart(13)} ${r.loadCpu.toFixed(0).padStart(15)} ${r.cpuPerMillion.toFixed(2).padStart(25)}`);
const k = runs['kelvora socketio'];
const n = runs['node socket.io'];
const raw = runs['raw epoll floor'];
console.log(`CPU per delivery: kelvora / node ${(k.cpuPerMillion / n.cpuPerMillion).toFixed(2)}x (budget <= ${(1 / 1.5).toFixed(2)}x), ` +
  `kelvora / raw floor ${(k.cpuPerMillion / raw.cpuPerMillion).toFixed(2)}x (budget <= 1.40x)`);
console.log(`p99: kelvora / node ${(k.p99 / n.p99).toFixed(2)}x (budget < 1x); deliveries/s kelvora / node ${(k.perSecond / n.perSecond).toFixed(2)}x`);
if (idle.length) {
  console.log(`\nidle connections: ${IDLE}`);
  for (const m of idle) console.log(`${m.name.padEnd(17)} ${m.perConnectionKb.toFixed(1)} KB per connection (RSS ${m.before} -> ${m.after} KB)`);
}
