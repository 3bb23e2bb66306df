// Groups and roles in the real app against the devserver.
// 1. Group create → visible in another member's list: the owner's page posts a public group, the
//    member's page (its own browser context) notes when the row is painted. Floor, same run: the
//    create request's own round trip.
// 2. The roles page with 100 roles: Chat Settings opened → rows painted, then frame times while a
//    role is dragged from the bottom to the top with the pointer.
// Usage (from frontend/): node bench/groups.mjs [rounds]   (KELVORA_DEVSERVER=path to pick a build)
import { api, loadAverage, MEMBER, OWNER, quantile, round1, startBenchApp } from './lib/benchApp.mjs';

const rounds = Number(process.argv[2] ?? 10);
const ROLES = 100;
const app = await startBenchApp('groups');
const { server } = app;
const frames = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

/** On the member's page: resolves with the wall-clock time the row named `name` is painted. */
const watchRow = (page, name) =>
  page.evaluate(
    (wanted) =>
      new Promise((resolve) => {
        const found = () => [...document.querySelectorAll('[data-testid="conversation-row"]')].some((row) => row.textContent?.includes(wanted));
        const observer = new MutationObserver(() => {
          if (!found()) return;
          observer.disconnect();
          requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.timeOrigin + performance.now())));
        });
        observer.observe(document.body, { childList: true, subtree: true, characterData: true });
      }),
    name,
  );

/** On the owner's page: the create request, answering its start and its round trip. */
const createGroup = (page, name) =>
  page.evaluate(async (groupName) => {
    const workspace = JSON.parse(localStorage.getItem('workspace') ?? 'null');
    const started = performance.timeOrigin + performance.now();
    const response = await fetch('/v2/chats', {
      method: 'POST',
      credentials: 'include',
      headers: { 'x-workspace-id': String(workspace?.id ?? ''), 'content-type': 'application/json' },
      body: JSON.stringify({ name: groupName, is_public: true, participant_ids: [], role_ids: [], is_group: true }),
    });
    await response.json();
    return { started, request: performance.timeOrigin + performance.now() - started };
  }, name);

/** Frame durations on the page until stop() is called there. */
const recordFrames = (page) =>
  page.evaluate(() => {
    const times = [];
    let last = performance.now();
    let running = true;
    const tick = (now) => {
      times.push(now - last);
      last = now;
      if (running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    window.__stopFrames = () => {
      running = false;
      return times.slice(1);
    };
  });

try {
  const owner = await app.signIn(OWNER);
  const member = await app.signIn(MEMBER);
  await member.page.getByTestId('rail-tab-groups').click();
  await member.page.getByTestId('list-title').waitFor();

  const live = [];
  const requests = [];
  for (let round = 0; round < rounds; round += 1) {
    const name = `Bench group ${round} ${Date.now()}`;
    const seen = watchRow(member.page, name);
    const { started, request } = await createGroup(owner.page, name);
    live.push((await seen) - started);
    requests.push(request);
  }
  const floor = quantile(requests, 0.5);
  console.log(`group create → painted in another member's list (two browser contexts), ${rounds} rounds:`);
  console.log(`  create → row painted:        median ${round1(quantile(live, 0.5))} ms, p95 ${round1(quantile(live, 0.95))} ms`);
  console.log(`  floor (the create request):  median ${round1(floor)} ms`);
  console.log(`  live / floor: ${round1(quantile(live, 0.5) / floor)}x   (load average ${loadAverage()})`);

  // 100 roles, written as an administrator would.
  for (let i = 0; i < ROLES; i += 1)
    await api(owner.page, '/role-system-chats', { method: 'POST', body: { name: `Bench role ${String(i).padStart(3, '0')}`, color: i % 2 ? '#4c98dc' : null, permissions: {}, memberIds: [] } });
  const total = (await api(owner.page, '/role-system-chats')).data.length;
  await owner.page.getByTestId('rail-tab-groups').click();
  const opens = [];
  for (let round = 0; round < Math.min(rounds, 5); round += 1) {
    await owner.page.getByTestId('list-title-menu').click();
    const item = owner.page.getByRole('menuitem', { name: 'Chat Settings' });
    await item.waitFor();
    const started = await owner.page.evaluate(() => performance.now());
    await item.click();
    await owner.page.waitForFunction((count) => document.querySelectorAll('[data-testid="role-row"]').length === count, total);
    await frames(owner.page);
    opens.push((await owner.page.evaluate(() => performance.now())) - started);
    if (round < Math.min(rounds, 5) - 1) {
      await owner.page.keyboard.press('Escape');
      await owner.page.getByTestId('chat-settings').waitFor({ state: 'detached' });
    }
  }
  console.log(`Chat Settings with ${total} roles: click → rows painted, median ${round1(quantile(opens, 0.5))} ms, max ${round1(Math.max(...opens))} ms (first open loads the dialog's code)`);

  // Drag the last role to the top with the pointer, in small steps, recording every frame.
  const rows = owner.page.getByTestId('role-row');
  const handle = rows.last().getByTestId('role-drag');
  await handle.scrollIntoViewIfNeeded();
  const from = await handle.boundingBox();
  await recordFrames(owner.page);
  await owner.page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await owner.page.mouse.down();
  const list = owner.page.getByTestId('roles-list');
  for (let step = 1; step <= 60; step += 1) {
    await owner.page.mouse.move(from.x + from.width / 2, from.y + from.height / 2 - step * 6);
    if (step % 10 === 0) await list.evaluate((element) => element.scrollBy(0, -300));
  }
  const top = await rows.first().boundingBox();
  await owner.page.mouse.move(top.x + 20, top.y + 4, { steps: 10 });
  await owner.page.mouse.up();
  await frames(owner.page);
  const dragFrames = await owner.page.evaluate(() => window.__stopFrames());
  const moved = await owner.page.getByTestId('unsaved-bar').count();
  console.log(`drag a role across the list of ${total} (${dragFrames.length} frames): p50 ${round1(quantile(dragFrames, 0.5))} ms, p95 ${round1(quantile(dragFrames, 0.95))} ms, max ${round1(Math.max(...dragFrames))} ms; unsaved bar shown: ${moved === 1}   (load average ${loadAverage()})`);
} finally {
  await app.stop();
}
