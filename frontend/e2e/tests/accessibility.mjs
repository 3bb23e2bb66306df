// The accessibility engine on the main views, in both languages and both themes: no serious or
// critical finding may be left.
import { assert, test } from '../lib/harness.mjs';
import { axeFindings, describeFindings } from '../lib/axe.mjs';
import { MEMBER, OWNER, openPage, signInNewDevice } from '../lib/app.mjs';
import { api, freshDemo, LEGAL_DOMAIN, memberAtChat, openConversation, row, rows, session, waitUntil } from './chat-steps.mjs';

const THEMES = ['light', 'dark'];

async function useTheme(page, server, theme) {
  await page.context().addCookies([{ name: 'theme', value: theme, url: server.origin }]);
  await page.reload();
}

/** Scans one view; every view is scanned before the test fails, so one run names all findings. */
async function scan(page, report, view, lang, theme) {
  await page.waitForFunction((dark) => document.documentElement.classList.contains('dark') === dark, theme === 'dark');
  const findings = await axeFindings(page);
  if (findings.length) report.push(`${view} (${lang}, ${theme}):\n      ${describeFindings(findings)}`);
}

for (const lang of ['ar', 'en']) {
  test(`accessibility engine: sign-in, chooser, conversation list, an open group and the settings dialog are clean (${lang}, light and dark)`, async ({ server }) => {
    await freshDemo(server);
    const report = [];
    const { page } = await openPage(server, { lang, path: '/auth/login' });
    for (const theme of THEMES) {
      await useTheme(page, server, theme);
      await page.getByTestId('login-form').waitFor();
      await scan(page, report, 'sign-in', lang, theme);
    }
    await signInNewDevice(server, page, OWNER);
    for (const theme of THEMES) {
      await useTheme(page, server, theme);
      await page.getByTestId('workspace-row').first().waitFor();
      await scan(page, report, 'workspace chooser', lang, theme);
    }
    await page.locator(`[data-testid="workspace-row"][data-domain="${LEGAL_DOMAIN}"]`).click();
    await page.getByTestId('chat-view').waitFor();
    const groups = (await api(page, '/chats?is_group=true&type=team')).data ?? [];
    assert.ok(groups.length, 'the demo office has a team group');
    for (const theme of THEMES) {
      await page.context().addCookies([{ name: 'theme', value: theme, url: server.origin }]);
      await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatType=groups`);
      await page.getByTestId('conversation-row').first().waitFor();
      await scan(page, report, 'conversation list', lang, theme);
      await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${groups[0].id}&chatType=groups`);
      await rows(page).first().waitFor();
      await scan(page, report, 'open group', lang, theme);
      await page.getByTestId('open-settings').click();
      await page.getByRole('dialog').waitFor();
      await scan(page, report, 'settings dialog', lang, theme);
      await page.keyboard.press('Escape');
    }
    // The runner prints only the head of a failure; the findings are printed whole.
    if (report.length) console.log(`    ${report.join('\n    ')}`);
    assert.equal(report.length, 0, `${report.length} views with serious or critical findings (listed above)`);
  });
}

/** Whether the element lies wholly inside the window, as drawn (zoom included). */
const insideWindow = (locator) =>
  locator.evaluate((element) => {
    const box = element.getBoundingClientRect();
    return box.width > 0 && box.left >= -1 && box.top >= -1 && box.right <= window.innerWidth + 1 && box.bottom <= window.innerHeight + 1;
  });

test('interface zoom: Ctrl+= up to 200 % is kept on the device, the chat layout holds, Ctrl+0 resets', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER, { lang: 'ar' });
  const groups = (await api(page, '/chats?is_group=true&type=team')).data ?? [];
  await openConversation(server, page, groups[0].id, 'groups');
  const zoom = () => page.evaluate(() => document.documentElement.style.getPropertyValue('zoom') || '1');
  for (const expected of ['1.1', '1.25', '1.5', '1.75', '2', '2']) {
    await page.keyboard.press('Control+Equal');
    assert.equal(await zoom(), expected);
  }
  await page.reload();
  await rows(page).first().waitFor();
  assert.equal(await zoom(), '2', 'the level survives a reload');

  // At 200 % the window is 640 × 400 CSS pixels: nothing runs off it sideways and the parts a
  // member works with are still on screen.
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  assert.ok(overflow <= 1, `no sideways scrolling at 200 % (overflow ${overflow}px)`);
  for (const testId of ['section-rail', 'composer', 'message-timeline']) {
    assert.ok(await insideWindow(page.getByTestId(testId).first()), `${testId} is on screen at 200 %`);
  }
  if (process.env.KELVORA_E2E_SHOTS) await page.screenshot({ path: `${process.env.KELVORA_E2E_SHOTS}/zoom-200.png` });

  await page.keyboard.press('Control+Digit0');
  assert.equal(await zoom(), '1');
  await page.keyboard.press('Control+Minus');
  assert.equal(await zoom(), '0.9');
});

test('timeline: a labelled log that stays quiet itself; a burst of arrivals is announced once, a single one with sender and text', async ({ server }) => {
  const { page } = await memberAtChat(server, MEMBER, { lang: 'en' });
  const me = await session(page);
  const groups = (await api(page, '/chats?is_group=true&type=team')).data ?? [];
  const group = groups[0];
  await openConversation(server, page, group.id, 'groups');
  await waitUntil('the realtime connection', async () => (await page.locator('[data-testid="realtime-state"] .bg-emerald-500').count()) > 0, 15_000);

  const log = page.getByRole('log', { name: 'Messages' });
  assert.equal(await log.getAttribute('aria-live'), 'off', 'virtual rows coming and going are not read out');

  // Every text the polite region takes, in order.
  await page.getByTestId('arrival-announcer').evaluate((region) => {
    window.__said = [];
    new MutationObserver(() => region.textContent && window.__said.push(region.textContent)).observe(region, { childList: true, subtree: true, characterData: true });
  });
  const workspaceId = await page.evaluate(() => JSON.parse(localStorage.getItem('workspace') ?? 'null')?.id);
  let next = 900_000_000 + (Date.now() % 1_000_000);
  const arrive = (content) => {
    next += 1;
    const id = String(next);
    return fetch(`${server.origin}/__dev/emit`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', origin: server.origin },
      body: JSON.stringify({
        workspaceId,
        memberId: String(me.member_id),
        event: 'chat:message:new',
        payload: {
          chatId: String(group.id),
          isGroup: true,
          tempMessageId: null,
          message: { id, sender_id: '1', content: `<p>${content}</p>`, created_at: new Date().toISOString(), receipts: [], sender: { id: '1', name: 'Owner' } },
        },
      }),
    }).then((response) => {
      assert.equal(response.status, 200);
      return id;
    });
  };
  const said = () => page.evaluate(() => window.__said);

  const burst = await Promise.all(['first', 'second', 'third'].map(arrive));
  for (const id of burst) await row(page, id).waitFor();
  await waitUntil('the burst announced', async () => (await said()).length > 0);
  assert.deepEqual(await said(), ['3 new messages']);

  await arrive('the hearing moved to Monday');
  await waitUntil('the single message announced', async () => (await said()).length > 1);
  assert.deepEqual((await said())[1], 'New message from Owner: the hearing moved to Monday');
});
