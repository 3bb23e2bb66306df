// Conversation API figures on the seeded demo: start-up with the seed, the
// section lists, the newest message page and 50 older pages of the long
// conversation, and a 10,000-message generated conversation.
// Usage: node devserver/bench/chat_api.mjs [--runs 5]
import { performance } from 'node:perf_hooks';
import { startDevserver } from '../tests/js/lib/devserver.mjs';
import { signIn } from '../tests/js/lib/session.mjs';

const runs = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 5;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];
const fmt = (x) => x.toFixed(1).padStart(7);

const starts = [];
for (let i = 0; i < runs; i++) {
  const t0 = performance.now();
  const s = await startDevserver({ extraArgs: ['--quiet'] });
  starts.push(performance.now() - t0);
  await s.stop();
}
console.log(`start-up with --seed demo (fresh data dir, to "listening"): median ${fmt(median(starts))} ms over ${runs}`);

const server = await startDevserver({ extraArgs: ['--quiet'] });
try {
  const member = await signIn(server.base, 'member@demo.test', { workspaceType: 'legal' });
  const timed = async (path, n = 20) => {
    const xs = [];
    let last;
    for (let i = 0; i < n; i++) {
      const t0 = performance.now();
      last = await member.get(path);
      xs.push(performance.now() - t0);
    }
    return { xs, last };
  };
  console.log('request                                         median ms  p95 ms');
  for (const q of ['is_group=false', 'is_group=true&type=team', 'type=case']) {
    const { xs } = await timed(`/v2/chats?${q}`);
    console.log(`GET /chats?${q}`.padEnd(48), fmt(median(xs)), fmt(p95(xs)));
  }
  const groups = (await member.get('/v2/chats?is_group=true&type=team')).json.data;
  const big = groups.find((g) => g.name === 'الفريق العام');  // the long history
  const newest = await timed(`/v2/chats/${big.id}/messages/cursor?direction=up`);
  console.log('newest page (30 messages)'.padEnd(48), fmt(median(newest.xs)), fmt(p95(newest.xs)));
  let cursor = newest.last.json.data.at(-1).id;
  const older = [];
  for (let i = 0; i < 50; i++) {
    const t0 = performance.now();
    const r = await member.get(`/v2/chats/${big.id}/messages/cursor?direction=up&messageId=${cursor}`);
    older.push(performance.now() - t0);
    cursor = r.json.data.at(-1).id;
  }
  console.log('50 older pages, one after the other'.padEnd(48), fmt(median(older)), fmt(p95(older)));

  const chat = (await member.get('/v2/chats?is_group=false')).json.data.find((c) => !c.last_message);
  const t0 = performance.now();
  const gen = await fetch(`${server.base}/__dev/generate-messages`, {
    method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ chatId: chat.id, count: 10000 }),
  });
  const genMs = performance.now() - t0;
  console.log(`generate 10,000 messages (/__dev/generate-messages): ${fmt(genMs)} ms, status ${gen.status}`);
  const genPage = await timed(`/v2/chats/${chat.id}/messages/cursor?direction=up`);
  console.log('newest page of the generated conversation'.padEnd(48), fmt(median(genPage.xs)), fmt(p95(genPage.xs)));
} finally {
  await server.stop();
}
