// Section switching in the real app against the devserver's demo: time from a rail click to
// the new list painted, and the longest task meanwhile. Prints medians and p95.
// Usage (from frontend/): node bench/list-sections.mjs [rounds]
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { closeAll, OWNER } from '../e2e/lib/app.mjs';
import { closeSharedBrowser } from '../e2e/lib/browser.mjs';
import { buildClient, findDevserver, freePort, startDevserver } from '../e2e/lib/devserver.mjs';
import { memberAtChat } from '../e2e/tests/chat-steps.mjs';

const rounds = Number(process.argv[2] ?? 30);
const port = await freePort();
const clientDir = mkdtempSync(join(tmpdir(), 'kelvora-list-bench-'));
buildClient(`http://127.0.0.1:${port}`, clientDir);
const server = await startDevserver({ binary: process.env.KELVORA_DEVSERVER ?? findDevserver(), port, clientDir });

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

try {
  const { page } = await memberAtChat(server, OWNER);
  await page.getByTestId('conversation-row').first().waitFor();
  const figures = await page.evaluate(async (rounds) => {
    const longTasks = [];
    new PerformanceObserver((list) => list.getEntries().forEach((entry) => longTasks.push(entry))).observe({ type: 'longtask', buffered: false });
    // Noticed as soon as React commits the new list (a DOM mutation), then one frame for its paint.
    const shown = (section) =>
      new Promise((resolve) => {
        const ready = () => {
          const list = document.querySelector(`[data-testid="conversation-list"][data-section="${section}"]`);
          return list && list.querySelector('[data-testid="conversation-row"]');
        };
        if (ready()) return resolve();
        const observer = new MutationObserver(() => {
          if (!ready()) return;
          observer.disconnect();
          resolve();
        });
        observer.observe(document.body, { subtree: true, childList: true, attributes: true });
      });
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const out = { switch: [], longest: [], bySection: { groups: [], cases: [], chat: [] } };
    const sections = ['groups', 'cases', 'chat'];
    for (let i = 0; i < rounds * sections.length; i += 1) {
      const section = sections[i % sections.length];
      const before = longTasks.length;
      const start = performance.now();
      document.querySelector(`[data-testid="rail-tab-${section}"]`).click();
      await shown(section);
      out.commit = out.commit ?? [];
      out.commit.push(performance.now() - start);
      await frame();
      out.switch.push(performance.now() - start);
      out.bySection[section].push(performance.now() - start);
      out.longest.push(Math.max(0, ...longTasks.slice(before).map((entry) => entry.duration)));
    }
    out.rows = document.querySelectorAll('[data-testid="conversation-row"]').length;
    return out;
  }, rounds);
  console.log(`section switches: ${figures.switch.length} (lists cached after the first round)`);
  console.log(`click to committed list: median ${quantile(figures.commit, 0.5).toFixed(1)} ms, p95 ${quantile(figures.commit, 0.95).toFixed(1)} ms`);
  console.log(`click to painted list: median ${quantile(figures.switch, 0.5).toFixed(1)} ms, p95 ${quantile(figures.switch, 0.95).toFixed(1)} ms`);
  for (const [section, values] of Object.entries(figures.bySection)) console.log(`  ${section}: median ${quantile(values, 0.5).toFixed(1)} ms`);
  console.log(`longest task during a switch: median ${quantile(figures.longest, 0.5).toFixed(1)} ms, p95 ${quantile(figures.longest, 0.95).toFixed(1)} ms`);
} finally {
  await closeAll();
  await closeSharedBrowser();
  await server.stop();
  rmSync(clientDir, { recursive: true, force: true });
}
