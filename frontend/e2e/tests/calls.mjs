// Calls on a task with two members in two Chromiums with fake camera, microphone and screen,
// through the devserver and the development media service: starting from the task thread, the
// other member's pill and joining, speaking and screen-share badges, recording and the
// history's download, the widget, leaving, and guest links. Join times are printed.
import { mkdirSync } from 'node:fs';
import { stat } from 'node:fs/promises';
import { join } from 'node:path';
import { assert, skip, test } from '../lib/harness.mjs';
import { launchBrowser } from '../lib/browser.mjs';
import { FRONTEND } from '../lib/devserver.mjs';
import { chooseWorkspace, MEMBER, OWNER, signInNewDevice } from '../lib/app.mjs';
import { api, freshDemo, LEGAL_DOMAIN, waitUntil } from './chat-steps.mjs';

const ARTIFACTS = join(FRONTEND, 'e2e/.artifacts');
const MEDIA_FLAGS = [
  '--use-fake-device-for-media-stream',
  '--use-fake-ui-for-media-stream',
  '--auto-accept-this-tab-capture',
  '--auto-select-desktop-capture-source=Entire screen',
  '--autoplay-policy=no-user-gesture-required',
];

async function shot(page, name) {
  mkdirSync(ARTIFACTS, { recursive: true });
  await page.screenshot({ path: join(ARTIFACTS, `${name}.png`) });
}

/** A member signed in on a browser with fake media devices, at the memo task's thread. */
async function inTaskThread(server, email, lang, opened) {
  await freshDemo(server);
  const browser = await launchBrowser({ lang, extraArgs: MEDIA_FLAGS });
  opened.push(browser);
  await browser.context.grantPermissions(['microphone', 'camera', 'clipboard-read', 'clipboard-write'], { origin: server.origin });
  const page = await browser.context.newPage();
  page.setDefaultTimeout(20_000);
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(`${server.origin}/auth/login`);
  await signInNewDevice(server, page, email);
  await chooseWorkspace(page, LEGAL_DOMAIN);
  await page.getByTestId('chat-view').waitFor();
  const cases = (await api(page, '/chats?type=case')).data.find((c) => c.name === 'قضية شركة النور ضد مؤسسة الأفق');
  const memo = (await api(page, `/threads?chat_id=${cases.id}`)).data.find((t) => t.name === 'إعداد مذكرة الدفاع');
  const me = (await api(page, '/profile/my-info')).data;
  // livekit-client first asks for the newer signalling path, which the development service does
  // not serve, and falls back; that refused attempt (and its 404) is expected noise.
  let fallback = false;
  page.on('console', (message) => {
    if (message.type() !== 'error') return;
    if (message.text().includes('/rtc/v1')) fallback = true;
    else if (!(fallback && message.text().startsWith('Failed to load resource: the server responded with a status of 404'))) problems.push(`console: ${message.text()}`);
  });
  if (process.env.CALLS_DEBUG) page.on('console', (message) => console.log(`[${email} ${message.type()}] ${message.text().slice(0, 300)}`));
  await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${cases.id}&chatType=cases`);
  await page.locator(`[data-testid="thread-row"][data-id="${memo.id}"]`).click();
  await page.locator(`[data-testid="thread-pane"][data-conversation-id="${memo.id}"]`).waitFor();
  return { page, problems, memo, cases, identity: `member-${me.member_id}` };
}

const tile = (page, identity) => page.locator(`[data-testid="call-window"] [data-identity="${identity}"]`).first();

async function startCall(a) {
  const started = Date.now();
  await a.page.getByTestId('call-button').click();
  await a.page.getByTestId('call-window').waitFor();
  await tile(a.page, a.identity).waitFor();
  return Date.now() - started;
}

async function joinFromPill(b) {
  await b.page.getByTestId('call-pill').click();
  await b.page.getByTestId('call-popover').waitFor();
  await b.page.getByTestId('call-join').click();
  await b.page.getByTestId('call-window').waitFor();
}

/**
 * The minimized widget in its corner: 24 px from the end edge and just below the thread's header
 * instead of over its controls, so the header's close button still takes a click.
 */
async function widgetInCorner(page, lang) {
  const box = await waitUntil('the widget settled in its corner below the thread header', async () => {
    const widget = await page.getByTestId('call-widget').boundingBox();
    const header = await page.getByTestId('thread-header').boundingBox();
    const endGap = lang === 'ar' ? widget.x : 1280 - (widget.x + widget.width);
    return Math.round(endGap) === 24 && Math.round(widget.y) === Math.round(header.y + header.height + 8) ? widget : null;
  });
  await page.getByTestId('thread-close').click({ trial: true, timeout: 10_000 });
  await page.getByTestId('thread-header-menu').click({ trial: true, timeout: 10_000 });
  return box;
}

async function closeAllOf(opened) {
  while (opened.length) await opened.pop().close();
}

/** On a failure, what each page showed. */
async function shotsOnFailure(name, pages, work) {
  try {
    await work();
  } catch (error) {
    for (const [i, page] of pages.entries()) await shot(page, `${name}-failed-${i}`).catch(() => {});
    throw error;
  }
}

test('calls: A starts a task call, B sees the pill and joins, speaking and screen share cross, B leaves', async ({ server }) => {
  if (!server.media) skip('the development media service is not installed');
  const opened = [];
  try {
    const a = await inTaskThread(server, OWNER, 'en', opened);
    const b = await inTaskThread(server, MEMBER, 'en', opened);
    const ownTile = await startCall(a);
    await b.page.getByTestId('call-pill').waitFor();
    await shot(b.page, 'call-pill-en');
    const joinedAt = Date.now();
    await joinFromPill(b);
    // B sees the host (A) large; A sees B counted among the muted participants.
    await tile(b.page, a.identity).waitFor();
    await waitUntil('A counts B as muted', async () => (await a.page.getByTestId('call-muted-button').innerText()).includes('1'));
    console.log(`      join click → own tile ${ownTile} ms; remote participant visible ${Date.now() - joinedAt} ms after B's join click`);

    await a.page.getByTestId('call-mic').click();
    await waitUntil('A unmuted', async () => (await a.page.getByTestId('call-mic').getAttribute('aria-pressed')) === 'true');
    await tile(b.page, a.identity).locator('[data-testid="badge-speaking"]').waitFor({ timeout: 20_000 });

    await b.page.getByTestId('call-screen').click();
    await a.page.locator(`[data-testid="call-screen-tile"][data-identity="${b.identity}"]`).waitFor({ timeout: 20_000 });
    await shot(a.page, 'call-window-screen-en');

    await b.page.getByTestId('call-end').click();
    await b.page.getByTestId('call-window').waitFor({ state: 'detached' });
    await a.page.getByTestId('call-screen-tile').waitFor({ state: 'detached' });
    await waitUntil('B gone from the muted count', async () => !(await a.page.getByTestId('call-muted-button').innerText()).match(/\d/));
    await shot(a.page, 'call-window-en');
    await a.page.getByTestId('call-end').click();
    await a.page.getByTestId('call-window').waitFor({ state: 'detached' });
    assert.deepEqual([...a.problems, ...b.problems], []);
  } finally {
    await closeAllOf(opened);
  }
});

test('calls: the task view carries the call button too, and it starts the task\'s call', async ({ server }) => {
  if (!server.media) skip('the development media service is not installed');
  const opened = [];
  try {
    const a = await inTaskThread(server, OWNER, 'en', opened);
    await a.page.getByTestId('thread-task-button').click();
    const view = a.page.getByTestId('task-view');
    await view.getByTestId('task-name').waitFor();
    await view.getByTestId('call-button').click();
    await a.page.getByTestId('call-window').waitFor();
    await tile(a.page, a.identity).waitFor();
    await a.page.getByTestId('call-end').click();
    await a.page.getByTestId('call-window').waitFor({ state: 'detached' });
    assert.deepEqual(a.problems, []);
  } finally {
    await closeAllOf(opened);
  }
});

/** Opens the recordings through the call button's menu with the keyboard alone; Escape brings focus back to the menu's button. */
async function recordingsByKeyboard(page, scope) {
  await scope.getByTestId('call-options').focus();
  await page.keyboard.press('Enter');
  await page.getByTestId('call-options-menu').waitFor();
  // The menu takes the focus a moment after it appears; a key pressed before that goes nowhere.
  await page.waitForFunction(() => document.activeElement?.closest('[data-testid="call-options-menu"]'));
  await page.keyboard.press('End');
  await focusReaches(page, 'call-options-history');
  await page.keyboard.press('Enter');
  await page.getByTestId('call-history').waitFor();
  await page.locator('[data-testid="call-history"] [aria-busy="true"]').waitFor({ state: 'detached' });
  await page.keyboard.press('Escape');
  await page.getByTestId('call-history').waitFor({ state: 'detached' });
  await focusReaches(page, 'call-options');
}

/** Waits for the focus to land on the element with that test id, then says where it is if it never does. */
async function focusReaches(page, testId) {
  await page
    .waitForFunction((id) => document.activeElement?.dataset.testid === id, testId, { timeout: 5000 })
    .catch(() => {});
  assert.equal(await page.evaluate(() => document.activeElement?.dataset.testid), testId);
}

test('calls: the recordings open from the call button\'s menu by keyboard, in the thread header and in the task view', async ({ server }) => {
  const opened = [];
  try {
    const a = await inTaskThread(server, OWNER, 'en', opened);
    await shotsOnFailure('call-options', [a.page], async () => {
      await recordingsByKeyboard(a.page, a.page.getByTestId('thread-header'));
      await a.page.getByTestId('thread-task-button').click();
      const view = a.page.getByTestId('task-view');
      await view.getByTestId('task-name').waitFor();
      await recordingsByKeyboard(a.page, view);
      // Escape closed the history only: the task view is still there.
      assert.equal(await view.count(), 1);
    });
    assert.deepEqual(a.problems, []);
  } finally {
    await closeAllOf(opened);
  }
});

test('calls: recording, then the history offers the audio as a file', async ({ server }) => {
  if (!server.media) skip('the development media service is not installed');
  const opened = [];
  try {
    const a = await inTaskThread(server, OWNER, 'en', opened);
    await shotsOnFailure('call-recording', [a.page], async () => {
      await startCall(a);
      await a.page.getByTestId('call-mic').click();
      await a.page.getByTestId('call-recording').click();
      await a.page.locator('[data-testid="call-recording"][data-state="recording"]').waitFor();
      await shot(a.page, 'call-recording-en');
      await a.page.getByTestId('call-recording').click();
      await a.page.locator('[data-testid="call-recording"][data-state="idle"]').waitFor();

      // The widget's popover opens the history of the task.
      await a.page.getByTestId('call-minimize').click();
      await a.page.locator('[data-testid="call-widget"] [data-testid="call-pill"]').click();
      await a.page.getByTestId('call-history-button').click();
      await a.page.getByTestId('call-history').waitFor();
      const download = a.page.waitForEvent('download');
      await a.page.locator('[data-testid="call-history-row"] [data-testid="call-download-audio"]').first().click();
      const file = await download;
      assert.match(file.suggestedFilename(), /^call-\d+\.ogg$/);
      const { size } = await stat(await file.path());
      assert.ok(size > 0, 'the recording is not empty');
      await shot(a.page, 'call-history-en');
      await a.page.keyboard.press('Escape');
      await a.page.getByTestId('call-history').waitFor({ state: 'detached' });
    });
    assert.deepEqual(a.problems, []);
  } finally {
    await closeAllOf(opened);
  }
});

test('calls: guest links, then the widget: its corner, a drag that opens nothing, resume', async ({ server }) => {
  if (!server.media) skip('the development media service is not installed');
  const opened = [];
  try {
    const a = await inTaskThread(server, OWNER, 'en', opened);
    await shotsOnFailure('call-widget', [a.page], async () => {
      await startCall(a);
      await a.page.getByTestId('call-share-button').click();
      await a.page.getByTestId('call-share-generate').click();
      const url = await a.page.getByTestId('call-share-url').inputValue();
      assert.equal((await fetch(url)).status, 200);
      assert.match(await a.page.getByTestId('call-share-expiry').innerText(), /Expires in (59|60):\d\d/);
      await a.page.getByTestId('call-share-copy').click();
      assert.match(await a.page.evaluate(() => navigator.clipboard.readText()), /^Invitation to "Meeting" via Kelvora\nJoin via the group call link:\nhttp/);
      await shot(a.page, 'call-share-en');
      await a.page.getByTestId('call-share-revoke').click();
      await a.page.getByTestId('call-share-url').waitFor({ state: 'detached' });
      assert.equal((await fetch(url)).status, 410);
      await a.page.keyboard.press('Escape');
      await a.page.getByTestId('call-share').waitFor({ state: 'detached' });

      await a.page.getByTestId('call-minimize').click();
      await a.page.getByTestId('call-widget').waitFor();
      await a.page.locator('[data-testid="call-widget"] [data-testid="call-pill"] span').first().waitFor();
      const box = await widgetInCorner(a.page, 'en');
      await shot(a.page, 'call-widget-en');
      await a.page.mouse.move(box.x + 10, box.y + 10);
      await a.page.mouse.down();
      await a.page.mouse.move(box.x - 200, box.y + 150, { steps: 5 });
      await a.page.mouse.up();
      assert.equal(await a.page.getByTestId('call-popover').count(), 0);
      const moved = await a.page.getByTestId('call-widget').boundingBox();
      assert.ok(Math.abs(moved.x - (box.x - 210)) < 3 && Math.abs(moved.y - (box.y + 140)) < 3, `moved to ${JSON.stringify(moved)}`);
      await a.page.locator('[data-testid="call-widget"] [data-testid="call-pill"]').click();
      await a.page.getByTestId('call-resume').click();
      await a.page.getByTestId('call-window').waitFor();
      await a.page.getByTestId('call-end').click();
      await a.page.getByTestId('call-window').waitFor({ state: 'detached' });
    });
    assert.deepEqual(a.problems, []);
  } finally {
    await closeAllOf(opened);
  }
});

for (const lang of ['ar', 'en']) {
  test(`calls (${lang}): the call window, the popover and the widget look right`, async ({ server }) => {
    const opened = [];
    try {
      const a = await inTaskThread(server, OWNER, lang, opened);
      const b = await inTaskThread(server, MEMBER, lang, opened);
      const pages = [a.page, b.page];
      await a.page.locator('[data-testid="thread-header"] [data-testid="call-options"]').click();
      await a.page.getByTestId('call-options-menu').waitFor();
      await shot(a.page, `call-options-${lang}`);
      await a.page.keyboard.press('Escape');
      await a.page.getByTestId('call-options-menu').waitFor({ state: 'detached' });
      await a.page.getByTestId('call-button').click();
      await a.page.getByTestId('call-window').waitFor();
      if (!server.media) {
        // Without a media service the room cannot connect and the call ends itself.
        await a.page.getByTestId('call-window').waitFor({ state: 'detached' });
        skip('the development media service is not installed');
      }
      await shotsOnFailure(`call-looks-${lang}`, pages, async () => {
      await tile(a.page, a.identity).waitFor();
      await shot(a.page, `call-window-${lang}`);
      await b.page.getByTestId('call-pill').click();
      await b.page.getByTestId('call-popover').waitFor();
      await b.page.locator('[data-testid="call-popover-participant"]').first().waitFor();
      await shot(b.page, `call-popover-${lang}`);
      await b.page.keyboard.press('Escape');
      await a.page.getByTestId('call-minimize').click();
      await a.page.getByTestId('call-widget').waitFor();
      await a.page.locator('[data-testid="call-widget"] [data-testid="call-pill"] span').first().waitFor();
      await widgetInCorner(a.page, lang);
      await shot(a.page, `call-widget-${lang}`);
      await a.page.locator('[data-testid="call-widget"] [data-testid="call-pill"]').click();
      await a.page.getByTestId('call-popover').waitFor();
      await shot(a.page, `call-widget-popover-${lang}`);
      await a.page.getByTestId('call-resume').click();
      await a.page.getByTestId('call-end').click();
      await a.page.getByTestId('call-window').waitFor({ state: 'detached' });
      await a.page.locator('[data-testid="thread-header"] [data-testid="call-button"]').waitFor();
      });
      assert.deepEqual([...a.problems, ...b.problems], []);
    } finally {
      await closeAllOf(opened);
    }
  });
}
