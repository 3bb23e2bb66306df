// What the in-app benchmarks share: a client built for a devserver on a free port, that devserver
// started on it with the demo, members signed in at the chat route, and the figures' arithmetic.
// Usage:
//   const app = await startBenchApp('sms');          // builds, starts; KELVORA_DEVSERVER picks a binary
//   try { const { page } = await app.signIn(OWNER); ... } finally { await app.stop(); }
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { closeAll } from '../../e2e/lib/app.mjs';
import { closeSharedBrowser } from '../../e2e/lib/browser.mjs';
import { buildClient, findDevserver, freePort, startDevserver } from '../../e2e/lib/devserver.mjs';
import { io } from 'socket.io-client';
import { memberAtChat } from '../../e2e/tests/chat-steps.mjs';

export { MEMBER, OWNER } from '../../e2e/lib/app.mjs';
import { api } from '../../e2e/tests/chat-steps.mjs';

export { api, LEGAL_DOMAIN } from '../../e2e/tests/chat-steps.mjs';

/** Builds the client into a temporary folder and serves it from a fresh devserver with the demo. */
export async function startBenchApp(name) {
  const port = await freePort();
  const clientDir = mkdtempSync(join(tmpdir(), `kelvora-${name}-bench-`));
  let server;
  try {
    buildClient(`http://127.0.0.1:${port}`, clientDir);
    server = await startDevserver({ binary: process.env.KELVORA_DEVSERVER ?? findDevserver(), port, clientDir });
  } catch (error) {
    rmSync(clientDir, { recursive: true, force: true });
    throw error;
  }
  return {
    server,
    /** A member signed in (e-mailed code) with the workspace chosen, at the chat route; options: { lang, domain }. */
    signIn: (member, options) => memberAtChat(server, member, options),
    async stop() {
      await closeAll();
      await closeSharedBrowser();
      await server.stop();
      rmSync(clientDir, { recursive: true, force: true });
    },
  };
}

export const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

export const round1 = (value) => Math.round(value * 10) / 10;

/** The machine's one-minute load average, printed beside figures taken on a shared machine. */
export function loadAverage() {
  try {
    return readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  } catch {
    return 'unknown';
  }
}

/** Writes `count` messages into a thread over the signed-in member's own realtime connection; the number written. */
export async function writeThreadHistory(server, page, threadId, count) {
  const cookie = (await page.context().cookies()).map((entry) => `${entry.name}=${entry.value}`).join('; ');
  const workspace = await page.evaluate(() => JSON.parse(localStorage.getItem('workspace') ?? 'null')?.id);
  const socket = io(server.origin, { path: '/socket.io', transports: ['websocket'], auth: { 'x-workspace-id': String(workspace) }, extraHeaders: { cookie, origin: server.origin } });
  await new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  });
  let written = 0;
  const send = (n) =>
    new Promise((resolve, reject) =>
      socket.emit(
        'thread:message:send',
        { threadId, content: `<p>Bench history message ${n}</p>`, attachmentsIds: [], tempMessageId: `bench_${n}`, mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false, checklist: [] },
        (reply) => (reply?.ok ? resolve((written += 1)) : reject(new Error(JSON.stringify(reply)))),
      ),
    );
  try {
    for (let start = 0; start < count; start += 50) await Promise.all(Array.from({ length: Math.min(50, count - start) }, (_, i) => send(start + i)));
  } finally {
    socket.close();
  }
  return written;
}

/**
 * The size of a conversation's newest page when its history reaches past its second page (the
 * demo's long histories), else 0: how long a history is cannot be read from the list.
 */
export async function longHistoryPageSize(page, chatId) {
  const first = await api(page, `/chats/${chatId}/messages/cursor?direction=up`);
  if (!first.meta?.has_more) return 0;
  const deep = await api(page, `/chats/${chatId}/messages/cursor?direction=up&messageId=${first.data[first.data.length - 1].id}`);
  return deep.meta?.has_more ? first.data.length : 0;
}
