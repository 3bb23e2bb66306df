// Opening an SMS group of 2,000 messages in the real app against the devserver: time from the
// click on the group to its newest page painted, cold (nothing cached) and warm (pages cached),
// beside a floor measured in the same run: the same click on a group that is already cached
// and holds a handful of messages. Prints medians and p95.
// Usage (from frontend/): node bench/sms-group-open.mjs [rounds]
import { loadAverage, OWNER, quantile, round1, startBenchApp } from './lib/benchApp.mjs';

const rounds = Number(process.argv[2] ?? 20);
const app = await startBenchApp('sms');
const { server } = app;

try {
  const { page } = await app.signIn(OWNER);
  // 2,000 appointment texts on the demo phone: the appointments group is the long one.
  const made = await fetch(`${server.origin}/__dev/sms/generate`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', origin: server.origin },
    body: JSON.stringify({ deviceId: 'demo-office-phone', count: 2000, category: 'APPOINTMENT' }),
  });
  if (!made.ok) throw new Error(`generate: ${made.status} ${await made.text()}`);
  await page.getByTestId('rail-tab-sms').click();
  await page.getByTestId('sms-group-list').waitFor();
  await page.locator('article[data-testid="sms-message"]').first().waitFor();

  const figures = await page.evaluate(async (rounds) => {
    const painted = (group) =>
      new Promise((resolve) => {
        const ready = () => document.querySelector(`[data-testid="sms-group-pane"][data-group="${group}"] article[data-testid="sms-message"]`);
        const done = () => requestAnimationFrame(() => setTimeout(resolve, 0));
        if (ready()) return done();
        const observer = new MutationObserver(() => {
          if (!ready()) return;
          observer.disconnect();
          done();
        });
        observer.observe(document.body, { subtree: true, childList: true });
      });
    const click = (group) => document.querySelector(`[data-testid="sms-group-row"][data-id="${group}"]`).click();
    const open = async (group) => {
      const start = performance.now();
      click(group);
      await painted(group);
      return performance.now() - start;
    };
    const out = { cold: [], warm: [], floor: [], rows: 0 };
    for (let i = 0; i < rounds; i += 1) {
      await open('otp-sms-messages');
      out.floor.push(await open('task-sms-messages'));
      await open('otp-sms-messages');
      out.warm.push(await open('appointment-sms-messages'));
    }
    out.rows = document.querySelectorAll('[data-testid="sms-group-pane"] article[data-testid="sms-message"]').length;
    return out;
  }, rounds);

  // Cold: a fresh page each round, so no page of the group is cached.
  for (let i = 0; i < Math.min(rounds, 8); i += 1) {
    await page.locator('[data-testid="sms-group-row"][data-id="otp-sms-messages"]').click();
    await page.locator('[data-testid="sms-group-pane"][data-group="otp-sms-messages"]').waitFor();
    await page.reload();
    await page.getByTestId('rail-tab-sms').click();
    await page.getByTestId('sms-group-list').waitFor();
    await page.locator('[data-testid="sms-group-pane"] article[data-testid="sms-message"]').first().waitFor();
    figures.cold.push(
      await page.evaluate(
        () =>
          new Promise((resolve) => {
            const start = performance.now();
            document.querySelector('[data-testid="sms-group-row"][data-id="appointment-sms-messages"]').click();
            const ready = () => document.querySelector('[data-testid="sms-group-pane"][data-group="appointment-sms-messages"] article[data-testid="sms-message"]');
            const observer = new MutationObserver(() => {
              if (!ready()) return;
              observer.disconnect();
              requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
            });
            observer.observe(document.body, { subtree: true, childList: true });
          }),
      ),
    );
  }
  const line = (name, values) => console.log(`${name.padEnd(42)} median ${round1(quantile(values, 0.5))} ms   p95 ${round1(quantile(values, 0.95))} ms   (n=${values.length})`);
  console.log(`SMS group open → newest page painted (${figures.rows} rows drawn of the 2,000-message group)`);
  line('floor: cached small group (tasks)', figures.floor);
  line('2,000-message group, pages cached', figures.warm);
  line('2,000-message group, nothing cached', figures.cold);
  console.log(`ratio warm/floor ${round1(quantile(figures.warm, 0.5) / quantile(figures.floor, 0.5))}x   (load average ${loadAverage()})`);
} finally {
  await app.stop();
}
