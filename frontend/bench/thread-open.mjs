// Opening a thread with a 2,000-message history in the real app against the devserver: time from
// the click on its row under the parent to its newest page painted. Cold: a fresh document, nothing
// cached. Floor, measured in the same run: the same click once the thread's pages are cached
// (the rows drawn from memory). The history is written through the realtime API, as members do.
// Usage (from frontend/): node bench/thread-open.mjs [rounds]   (KELVORA_DEVSERVER=path to pick a build)
import { api, LEGAL_DOMAIN, loadAverage, OWNER, quantile, round1, startBenchApp, writeThreadHistory } from './lib/benchApp.mjs';

const rounds = Number(process.argv[2] ?? 10);
const HISTORY = 2000;
const app = await startBenchApp('thread');
const { server } = app;

/** Click on the thread row → its first message in the document, two frames later (painted). */
const clickToPaint = (page, threadId) =>
  page.evaluate(
    (id) =>
      new Promise((resolve) => {
        const started = performance.now();
        const painted = () => document.querySelector(`[data-testid="thread-pane"][data-conversation-id="${id}"] [data-testid="timeline-message"]`);
        const done = () => requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - started)));
        const observer = new MutationObserver(() => {
          if (!painted()) return;
          observer.disconnect();
          done();
        });
        observer.observe(document.body, { childList: true, subtree: true });
        document.querySelector(`[data-testid="thread-row"][data-id="${id}"]`).click();
      }),
    threadId,
  );

try {
  const { page } = await app.signIn(OWNER);
  const groups = (await api(page, '/chats?type=team')).data;
  const parent = groups.find((chat) => chat.has_threads) ?? groups[0];
  const created = await api(page, '/threads', { method: 'POST', body: { chat_id: parent.id, name: 'Bench history' } });
  const threadId = String(created.data.id);
  const started = Date.now();
  const written = await writeThreadHistory(server, page, threadId, HISTORY);
  console.log(`thread ${threadId} under "${parent.name}": ${written} messages written in ${((Date.now() - started) / 1000).toFixed(1)} s`);

  const parentUrl = `${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${parent.id}&chatType=groups`;
  const row = page.locator(`[data-testid="thread-row"][data-id="${threadId}"]`);
  const cold = [];
  const cached = [];
  const fetches = [];
  for (let round = 0; round < rounds; round += 1) {
    await page.goto(parentUrl);
    await row.waitFor({ timeout: 60_000 });
    // The chat view and the rows fetch the pane's code while idle (rows, composer, message actions,
    // thread view); once it is in, only the thread's data is missing.
    await page.waitForFunction(() =>
      ['ThreadPane', 'MessageRow', 'Composer', 'MessageActions'].every((name) => performance.getEntriesByType('resource').some((entry) => entry.name.includes(`/${name}-`))),
    );
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    cold.push(await clickToPaint(page, threadId));
    // How much of it the server's answer took: the newest page's request, start to end.
    fetches.push(
      await page.evaluate((id) => {
        const entries = performance.getEntriesByType('resource').filter((entry) => entry.name.includes(`/threads/${id}/messages/cursor`));
        const last = entries[entries.length - 1];
        return last ? last.responseEnd - last.startTime : NaN;
      }, threadId),
    );
    // Back to the parent (its row), then the same thread again from memory.
    await page.locator(`[data-testid="conversation-row"][data-id="${parent.id}"]`).click();
    await page.locator(`[data-testid="conversation-pane"][data-conversation-id="${parent.id}"]`).waitFor();
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    cached.push(await clickToPaint(page, threadId));
  }
  const floor = quantile(cached, 0.5);
  console.log(`open a thread of ${HISTORY} messages → newest page painted, ${rounds} rounds:`);
  console.log(`  cold (fresh document, nothing cached): median ${round1(quantile(cold, 0.5))} ms, p95 ${round1(quantile(cold, 0.95))} ms`);
  console.log(`  of which the newest page's request: median ${round1(quantile(fetches, 0.5))} ms, p95 ${round1(quantile(fetches, 0.95))} ms`);
  console.log(`  floor (same click, pages in memory):   median ${round1(floor)} ms, p95 ${round1(quantile(cached, 0.95))} ms`);
  console.log(`  cold / floor: ${round1(quantile(cold, 0.5) / floor)}x   (load average ${loadAverage()})`);
} finally {
  await app.stop();
}
