// Opening a channel conversation in the real app against the devserver: click on the row to
// its newest page (30 messages) painted, cold (never opened: the page is fetched) and warm
// (opened before), beside a floor from the same run: a cached conversation of two messages.
// Prints medians and p95.
// Usage (from frontend/): node bench/channel-open.mjs [rounds]
import { api, loadAverage, OWNER, quantile, round1, startBenchApp } from './lib/benchApp.mjs';

const rounds = Number(process.argv[2] ?? 20);
const coldCount = Math.min(rounds, 10);
const app = await startBenchApp('channel');
const { server } = app;

async function write(channelId, contactId, content) {
  const response = await fetch(`${server.origin}/__dev/channels/contact-message`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', origin: server.origin },
    body: JSON.stringify({ channelId, contactId, contactName: `Bench ${contactId}`, content }),
  });
  if (!response.ok) throw new Error(`contact message: ${response.status} ${await response.text()}`);
  return (await response.json()).data.conversationId;
}

try {
  const { page } = await app.signIn(OWNER);
  const channel = (await api(page, '/channels')).data.find((item) => item.channel_kind === 'telegram');
  const small = await write(channel.id, 'small', 'short one');
  await write(channel.id, 'small', 'short two');
  const long = [];
  for (let c = 0; c < coldCount + 1; c += 1) {
    let id;
    for (let m = 0; m < 60; m += 1) id = await write(channel.id, `long${c}`, `Message ${m} with a sentence of ordinary length, as contacts write them.`);
    long.push(id);
  }
  await page.getByTestId('rail-tab-channels').click();
  await page.getByTestId('channels-inbox').waitFor();
  await page.locator(`[data-testid="channel-row"][data-id="${long[0]}"]`).waitFor();

  const figures = await page.evaluate(
    async ({ rounds, small, long }) => {
      const painted = (id) =>
        new Promise((resolve) => {
          const ready = () => document.querySelector(`[data-testid="channel-conversation"][data-id="${id}"] [data-testid="channel-message"]`);
          const done = () => requestAnimationFrame(() => setTimeout(resolve, 0));
          if (ready()) return done();
          const observer = new MutationObserver(() => {
            if (!ready()) return;
            observer.disconnect();
            done();
          });
          observer.observe(document.body, { subtree: true, childList: true });
        });
      const open = async (id) => {
        const start = performance.now();
        document.querySelector(`[data-testid="channel-row"][data-id="${id}"]`).click();
        await painted(id);
        return performance.now() - start;
      };
      const out = { cold: [], warm: [], floor: [], rows: 0 };
      for (const id of long.slice(1)) {
        await open(small);
        out.cold.push(await open(id));
      }
      for (let i = 0; i < rounds; i += 1) {
        await open(long[0]);
        out.floor.push(await open(small));
        await open(small);
        out.warm.push(await open(long[0]));
      }
      out.rows = document.querySelectorAll('[data-testid="channel-conversation"] [data-testid="channel-message"]').length;
      return out;
    },
    { rounds, small, long },
  );
  const line = (name, values) => console.log(`${name.padEnd(40)} median ${round1(quantile(values, 0.5))} ms   p95 ${round1(quantile(values, 0.95))} ms   (n=${values.length})`);
  console.log(`Channel conversation open → newest page painted (${figures.rows} messages drawn of 60)`);
  line('floor: cached conversation, 2 messages', figures.floor);
  line('60-message conversation, page cached', figures.warm);
  line('60-message conversation, never opened', figures.cold);
  console.log(`ratio warm/floor ${round1(quantile(figures.warm, 0.5) / quantile(figures.floor, 0.5))}x   (load average ${loadAverage()})`);
} finally {
  await app.stop();
}
