// Receives the service's webhooks as the devserver would, checking each signature.
import http from 'node:http';
import { createHash } from 'node:crypto';
import { verifyToken } from '../../src/tokens.mjs';

export async function startWebhookReceiver(config) {
  const events = [];
  const waiters = [];
  const problems = [];
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', async () => {
      const body = Buffer.concat(chunks);
      try {
        const claims = await verifyToken(req.headers.authorization, config);
        if (claims.sha256 !== createHash('sha256').update(body).digest('base64')) throw new Error('body hash differs');
        const event = JSON.parse(body.toString('utf8'));
        events.push(event);
        for (const w of [...waiters]) if (w.test(event)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(event); }
        res.writeHead(200); res.end();
      } catch (err) {
        problems.push(err.message);
        res.writeHead(401); res.end();
      }
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/webhooks/media`,
    events, problems,
    next(test, timeoutMs = 10000) {
      const found = events.find(test);
      if (found) return Promise.resolve(found);
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('no such webhook arrived')), timeoutMs);
        waiters.push({ test, resolve: (e) => { clearTimeout(timer); resolve(e); } });
      });
    },
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
