// Receiving clients of the fan-out benchmark: counts deliveries and samples latency.
import { parentPort, workerData } from 'node:worker_threads';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const WebSocket = createRequire(path.join(here, '../tests/js/package.json'))('ws');

let counting = false;
let count = 0;
const latencies = [];
const sockets = [];

function onFrame(f) {
  if (!counting) return;
  count++;
  if (count % 4 !== 0) return;  // a sample keeps memory small
  const i = f.indexOf('"t":');
  if (i > 0) latencies.push(performance.timeOrigin + performance.now() - parseFloat(f.slice(i + 4)));
}

for (let i = 0; i < workerData.count; i++) {
  await new Promise((resolve, reject) => {
    const ws = new WebSocket(`ws://127.0.0.1:${workerData.port}/socket.io/?EIO=4&transport=websocket`);
    ws.on('message', (data) => {
      const f = data.toString();
      if (f === '2') return ws.send('3');
      if (f[0] === '0') return ws.send('40');
      if (f.startsWith('40')) return resolve();
      if (f.startsWith('42')) onFrame(f);
    });
    ws.on('error', reject);
    sockets.push(ws);
  });
}
parentPort.postMessage('connected');
parentPort.on('message', (m) => {
  if (m === 'start') counting = true;
  if (m === 'stop') {
    counting = false;
    parentPort.postMessage({ count, latencies: Float64Array.from(latencies) });
    for (const s of sockets) s.close();
  }
});
