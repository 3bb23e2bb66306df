#!/usr/bin/env node
// Figures of the media service, with Chromium pages running livekit-client on fake devices:
//   1. join to the first remote frame (median of 5), beside the floor of two peer connections
//      in one page with no server between them;
//   2. the service's CPU per relayed 640x480 video track (one and six relayed streams);
//   3. three participants for 60 s: dropped connections and the frames that kept arriving.
// The service runs as its own process so its CPU is its own. Prints figures; never fails on them.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openBrowser, waitFor } from '../tests/lib/browser.mjs';
import { readConfig } from '../src/config.mjs';
import { signToken } from '../src/tokens.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const HOLD_SECONDS = Number(process.env.BENCH_HOLD_SECONDS ?? 60);
const CPU_SECONDS = Number(process.env.BENCH_CPU_SECONDS ?? 20);
const config = readConfig([], {});
const TICKS = 100; // USER_HZ on Linux

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const cpuTicks = (pid) => {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]); // utime + stime
};

async function startServiceProcess() {
  const port = 20000 + Math.floor(Math.random() * 20000);
  const child = spawn(process.execPath, [path.join(here, '../src/main.mjs'), '--port', String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => { if (String(d).includes('listening')) resolve(); });
    child.on('exit', (code) => reject(new Error(`service exited ${code}`)));
  });
  return { child, url: `ws://127.0.0.1:${port}`, http: `http://127.0.0.1:${port}` };
}

const token = (identity, room) => signToken({ sub: identity, video: { room, roomJoin: true, canPublish: true, canSubscribe: true } }, config);
const join = async (page, svc, identity, room) => page.evaluate(([u, t]) => window.mediaTest.join(u, t), [svc.url, await token(identity, room)]);
const frames = (page, identity, source) => page.evaluate(([i, s]) => window.mediaTest.probe(i, s), [identity, source]);
const waitFrames = (page, identity, source, n = 5) => waitFor(page,
  async ([i, s, k]) => ((await window.mediaTest.probe(i, s))?.frames ?? 0) > k, [identity, source, n], { timeout: 60000 });

async function joinToFirstFrame(browser, svc) {
  const host = await browser.newClient();
  await join(host, svc, 'host', 'bench-join');
  // Camera with microphone, as a call publishes (see the open problem in the README).
  await host.evaluate(() => window.mediaTest.enable({ mic: true, camera: true }));
  const floors = [];
  const joins = [];
  for (let i = 0; i < 5; i++) {
    const guest = await browser.newClient();
    floors.push(await guest.evaluate(() => window.directFirstFrame()));
    const tokenText = await token(`guest-${i}`, 'bench-join');
    const took = await guest.evaluate(async ([u, t]) => {
      const started = window.mediaTest.now();
      await window.mediaTest.join(u, t);
      return (await window.mediaTest.firstFrame('host', 'camera')) - started;
    }, [svc.url, tokenText]);
    joins.push(took);
    await guest.evaluate(() => window.mediaTest.leave());
    await guest.context().close();
  }
  await host.evaluate(() => window.mediaTest.leave());
  await host.context().close();
  return { joins, floors };
}

async function cpuPerTrack(browser, svc, publishers, listeners, seconds) {
  const room = `bench-cpu-${publishers}-${listeners}`;
  const pages = [];
  for (let i = 0; i < publishers + listeners; i++) {
    const page = await browser.newClient();
    await join(page, svc, `p${i}`, room);
    if (i < publishers) await page.evaluate(() => window.mediaTest.enable({ mic: true, camera: true, width: 640, height: 480 }));
    pages.push(page);
  }
  for (let i = 0; i < pages.length; i++) {
    for (let j = 0; j < publishers; j++) if (i !== j) await waitFrames(pages[i], `p${j}`, 'camera');
  }
  const relayed = publishers * (publishers + listeners - 1);
  const before = cpuTicks(svc.child.pid);
  const startFrames = await framesSeen(pages, publishers);
  const t0 = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000)); // the measuring window itself
  const elapsed = (Date.now() - t0) / 1000;
  const cpu = (cpuTicks(svc.child.pid) - before) / TICKS / elapsed;
  const fps = ((await framesSeen(pages, publishers)) - startFrames) / elapsed / relayed;
  for (const page of pages) { await page.evaluate(() => window.mediaTest.leave()); await page.context().close(); }
  return { relayed, cpuPercent: cpu * 100, perTrack: (cpu * 100) / relayed, fps };
}

async function framesSeen(pages, publishers) {
  let total = 0;
  for (let i = 0; i < pages.length; i++) {
    for (let j = 0; j < publishers; j++) if (i !== j) total += (await frames(pages[i], `p${j}`, 'camera'))?.frames ?? 0;
  }
  return total;
}

async function threeForAMinute(browser, svc, seconds) {
  const names = ['amal', 'basel', 'carim'];
  const pages = [];
  for (const name of names) {
    const page = await browser.newClient();
    await join(page, svc, name, 'bench-hold');
    await page.evaluate(() => window.mediaTest.enable({ mic: true, camera: true }));
    pages.push(page);
  }
  for (let i = 0; i < 3; i++) for (let j = 0; j < 3; j++) if (i !== j) await waitFrames(pages[i], names[j], 'camera');
  const start = await Promise.all(pages.map((p, i) => Promise.all(names.filter((_, j) => j !== i).map((n) => frames(p, n, 'camera')))));
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000)); // the call itself
  const end = await Promise.all(pages.map((p, i) => Promise.all(names.filter((_, j) => j !== i).map((n) => frames(p, n, 'camera')))));
  const events = await Promise.all(pages.map((p) => p.evaluate(() => window.mediaTest.events())));
  const states = await Promise.all(pages.map((p) => p.evaluate(() => window.mediaTest.state())));
  const drops = events.flat().filter((e) => /disconnected|reconnecting/.test(e)).length;
  const fps = end.flat().map((f, k) => (f.frames - start.flat()[k].frames) / seconds);
  for (const page of pages) { await page.evaluate(() => window.mediaTest.leave()); await page.context().close(); }
  return { drops, states, minFps: Math.min(...fps), medianFps: median(fps) };
}

const svc = await startServiceProcess();
const browser = await openBrowser();
try {
  const cores = os.cpus().length;
  console.log(`media service bench (${cores} cores, load ${os.loadavg()[0].toFixed(2)})`);
  const { joins, floors } = await joinToFirstFrame(browser, svc);
  console.log(`join to first remote frame: median ${median(joins).toFixed(0)} ms (runs ${joins.map((x) => x.toFixed(0)).join(', ')})`);
  console.log(`  floor, two peer connections in one page: median ${median(floors).toFixed(0)} ms; ratio ${(median(joins) / median(floors)).toFixed(2)}`);
  for (const [publishers, listeners] of [[1, 1], [3, 0]]) {
    const r = await cpuPerTrack(browser, svc, publishers, listeners, CPU_SECONDS);
    console.log(`service CPU, ${r.relayed} relayed 640x480 video stream(s) (each with its microphone): ${r.cpuPercent.toFixed(1)}% of one core, ${r.perTrack.toFixed(1)}% per stream, ${r.fps.toFixed(1)} frames/s decoded per stream`);
  }
  const hold = await threeForAMinute(browser, svc, HOLD_SECONDS);
  console.log(`three participants for ${HOLD_SECONDS} s: ${hold.drops} dropped or reconnecting connections, states ${hold.states.join('/')}, remote camera frames/s min ${hold.minFps.toFixed(1)} median ${hold.medianFps.toFixed(1)}`);
} finally {
  await browser.close();
  svc.child.kill('SIGTERM');
}
