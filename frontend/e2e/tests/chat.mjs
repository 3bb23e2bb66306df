// Two members chatting live in two browser contexts against the devserver's demo.
import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { assert, test } from '../lib/harness.mjs';
import { MEMBER, OWNER } from '../lib/app.mjs';
import { api, cursorPages, LEGAL_DOMAIN, memberAtChat, openConversation, row, rows, scrollTimelineToTop, session, waitUntil } from './chat-steps.mjs';

const SHOTS = process.env.KELVORA_E2E_SHOTS ?? join(tmpdir(), 'kelvora-e2e-shots');

async function sharedGroup(a, b) {
  const [mine, theirs] = await Promise.all([a, b].map((page) => api(page, '/chats?is_group=true&type=team')));
  const group = (mine.data ?? []).find((item) => (theirs.data ?? []).some((other) => String(other.id) === String(item.id)));
  assert.ok(group, 'the demo has a team group both members belong to');
  return group;
}

const listRow = (page, id) => page.locator(`[data-testid="conversation-row"][data-id="${id}"]`);
const countOf = async (locator) => ((await locator.count()) ? Number((await locator.first().innerText()).replace(/\D/g, '')) || 0 : 0);
const railCount = (page, tab) => countOf(page.getByTestId(`rail-tab-${tab}`).getByTestId('badge-count'));
const unreadOf = async (page, id) => Number((await listRow(page, id).getAttribute('data-unread')) ?? 0);
const composer = (page) => page.locator('[data-testid="composer"] [contenteditable="true"]');

test('a message with a mention and a file reaches the other member live, counters follow, reading shows on the sender side', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  const b = (await memberAtChat(server, MEMBER)).page;
  const group = await sharedGroup(a, b);
  const memberName = (await session(b)).display_name;
  const memberId = String((await session(b)).member_id);

  // B looks at the groups list, not at the conversation.
  await b.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatType=groups`);
  await listRow(b, group.id).waitFor();
  const unreadBefore = await unreadOf(b, group.id);
  const railBefore = await railCount(b, 'groups');

  await openConversation(server, a, group.id, 'groups');
  await composer(a).click();
  await a.keyboard.type('Please review @');
  await a.getByTestId('mention-menu').waitFor();
  await a.keyboard.type(memberName.split(' ')[0]);
  await a.getByTestId('mention-menu').getByText(memberName).first().waitFor();
  await a.keyboard.press('Enter');
  await a.keyboard.type('the attached note');
  await a.getByTestId('composer-file-input').setInputFiles({ name: 'brief-note.txt', mimeType: 'text/plain', buffer: Buffer.from('first line\nsecond line\n') });
  await a.getByTestId('composer-attachment').waitFor();
  await a.keyboard.press('Enter');

  // The optimistic copy is replaced by the stored message: the same text, now with an id.
  const sent = a.locator('[data-testid="timeline-message"]', { hasText: 'the attached note' });
  await sent.first().waitFor();
  const messageId = await waitUntil('the stored id on the sender side', async () => {
    const ids = await sent.evaluateAll((list) => list.map((element) => element.getAttribute('data-message-id')));
    return ids.length === 1 && ids[0] ? ids[0] : undefined;
  });
  assert.equal(await a.locator('[data-testid="timeline-message"][data-message-id=""]').count(), 0, 'no optimistic copy is left behind');

  // B's list and rail count it, with the mention badge.
  await waitUntil('the unread count on the list row', async () => (await unreadOf(b, group.id)) === unreadBefore + 1);
  await listRow(b, group.id).locator('[data-testid="mention-badge"]').waitFor();
  await waitUntil('the groups badge of the rail', async () => (await railCount(b, 'groups')) === railBefore + 1);

  // B opens it: the mention is tinted, the file is there, and reading is reported.
  await listRow(b, group.id).click();
  const arrived = row(b, messageId);
  await arrived.waitFor();
  await arrived.locator('[data-testid="text-preview"], [data-testid="file-card"]').first().waitFor();
  assert.match(await arrived.innerText(), new RegExp(`@${memberName.split(' ')[0]}`));
  await waitUntil('the list row to lose its unread count', async () => (await unreadOf(b, group.id)) === 0);
  assert.equal(await listRow(b, group.id).locator('[data-testid="mention-badge"]').count(), 0);

  // A sees B's receipt on the message.
  await waitUntil('the read mark on the sender side', async () => Number((await row(a, messageId).locator('[data-testid="read-mark"]').getAttribute('data-readers')) ?? 0) >= 1);
  // The reader the mark counts is B: B's receipt on the stored message has its read time.
  const stored = (await cursorPages(a, group.id, 1))[0].find((message) => String(message.id) === messageId);
  assert.ok(stored, 'the message is on the newest page');
  assert.ok((stored.receipts ?? []).some((receipt) => String(receipt.id) === memberId && receipt.read_at), `member ${memberId} has read it`);
});

test('reactions toggled by one member show up for the other, both ways', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  const b = (await memberAtChat(server, MEMBER)).page;
  const group = await sharedGroup(a, b);
  const [newest] = await cursorPages(a, group.id, 1);
  const target = newest.find((message) => (message.reacts ?? []).length > 0);
  assert.ok(target, 'a recent message of the shared group carries a reaction');
  const emoji = target.reacts[0].react;
  await openConversation(server, a, group.id, 'groups');
  await openConversation(server, b, group.id, 'groups');
  const chip = (page) => row(page, target.id).locator('[data-testid="reactions"] button', { hasText: emoji }).first();
  const count = async (page) => ((await chip(page).count()) ? Number((await chip(page).innerText()).replace(/\D/g, '')) : 0);
  await chip(a).waitFor();
  await chip(b).waitFor();
  const start = await count(b);
  const aPressed = (await chip(a).getAttribute('aria-pressed')) === 'true';

  await chip(a).click();
  const afterA = aPressed ? start - 1 : start + 1;
  await waitUntil('A\'s reaction on B\'s screen', async () => (await count(b)) === afterA);

  const bPressed = (await chip(b).getAttribute('aria-pressed')) === 'true';
  await chip(b).click();
  const afterB = bPressed ? afterA - 1 : afterA + 1;
  await waitUntil('B\'s reaction on A\'s screen', async () => (await count(a)) === afterB);
});

test('older pages load when scrolling up, without moving what is on screen', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  const group = await longConversation(a);
  await openConversation(server, a, group.id, group.chatType);
  const timeline = a.getByTestId('message-timeline');
  await rows(a).first().waitFor();
  const firstPage = Number(await timeline.getAttribute('data-loaded'));
  // Each older page is held until the view has settled at the top, so the anchor is measured
  // before the page arrives.
  const held = [];
  let arrived = () => {};
  await a.route(/messages\/cursor\?.*messageId=/, async (route) => {
    await new Promise((resolve) => {
      held.push(resolve);
      arrived();
    });
    await route.continue();
  });
  const requestHeld = () =>
    held.length > 0
      ? Promise.resolve()
      : new Promise((resolve) => {
          arrived = resolve;
        });
  for (let round = 0; round < 2; round += 1) {
    const loaded = Number(await timeline.getAttribute('data-loaded'));
    await scrollTimelineToTop(a);
    await requestHeld();
    await settled(a);
    // The oldest loaded row, at the top of the view before the page arrives, stays where it was.
    const anchorId = await rows(a).first().getAttribute('data-message-id');
    const before = await row(a, anchorId).boundingBox();
    held.splice(0).forEach((release) => release());
    await waitUntil('an older page', async () => Number(await timeline.getAttribute('data-loaded')) > loaded);
    await settled(a);
    const after = (await row(a, anchorId).count()) ? await row(a, anchorId).boundingBox() : null;
    // Without the prepend anchor the view is thrown a whole page (about 2,000 px here). A residual
    // settle of up to about 100 px is still seen while the new rows are measured.
    assert.ok(before && after && Math.abs(before.y - after.y) <= 200, `row ${anchorId} stayed in place (${before?.y} → ${after?.y})`);
  }
  assert.ok(Number(await timeline.getAttribute('data-loaded')) >= firstPage * 3 - 2, 'three pages are loaded');
  assert.ok((await rows(a).count()) < Number(await timeline.getAttribute('data-loaded')), 'only rows near the viewport are in the document');
});

test('a message link two pages back loads them, scrolls to the message and highlights it', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  const chat = await longConversation(a);
  const pages = await cursorPages(a, chat.id, 3);
  assert.equal(pages.length, 3);
  const target = pages[2][Math.floor(pages[2].length / 2)];
  await openConversation(server, a, chat.id, chat.chatType, `&targetMessageId=${target.id}`);
  const found = row(a, target.id);
  await found.waitFor({ timeout: 15_000 });
  await waitUntil('the highlight', async () => (await found.getAttribute('data-highlighted')) === 'true');
  const box = await found.boundingBox();
  const view = await a.getByTestId('message-timeline').boundingBox();
  assert.ok(box && view && box.y >= view.y - 1 && box.y + Math.min(box.height, 40) <= view.y + view.height + 1, 'the target is on screen');
  await waitUntil('the highlight to fade', async () => (await found.getAttribute('data-highlighted')) === null, 6000);
});

test('a link to a message that does not exist ends with a toast', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  const chat = await shortConversation(a);
  await openConversation(server, a, chat.id, chat.chatType, '&targetMessageId=987654321');
  await a.getByText("We can't find the message!").waitFor({ timeout: 20_000 });
});

test('after the server restarts, a member who was away catches up with what was sent meanwhile', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  const bOpened = await memberAtChat(server, MEMBER);
  const b = bOpened.page;
  const group = await sharedGroup(a, b);
  await openConversation(server, a, group.id, 'groups');
  await openConversation(server, b, group.id, 'groups');
  await rows(b).first().waitFor();

  await server.halt();
  try {
    await b.context().setOffline(true);
  } finally {
    await server.resume();
  }
  await a.locator('[data-testid="realtime-state"] .bg-emerald-500').waitFor({ timeout: 15_000 });
  const text = `Sent while you were away ${Date.now()}`;
  await composer(a).click();
  await a.keyboard.type(text);
  await a.keyboard.press('Enter');
  await a.locator('[data-testid="timeline-message"]:not([data-message-id=""])', { hasText: text }).waitFor();
  // B is offline: nothing can reach it until it comes back.
  assert.equal(await b.locator('[data-testid="timeline-message"]', { hasText: text }).count(), 0, 'B could not have seen it live');

  await b.context().setOffline(false);
  await b.locator('[data-testid="timeline-message"]', { hasText: text }).waitFor({ timeout: 20_000 });
});

test('Arabic: the chat view runs right to left', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER, { lang: 'ar' })).page;
  const group = await longConversation(a);
  await openConversation(server, a, group.id, group.chatType);
  await rows(a).first().waitFor();
  await a.getByTestId('pane-title').waitFor();
  await settled(a);
  assert.equal(await a.getByTestId('chat-view').getAttribute('dir'), 'rtl');
  const width = a.viewportSize().width;
  const rail = await a.getByTestId('section-rail').boundingBox();
  const list = await a.getByTestId('conversation-list').boundingBox();
  const header = await a.getByTestId('pane-header').boundingBox();
  assert.ok(rail.x + rail.width >= width - 1, 'the rail is at the right edge');
  assert.ok(list.x > header.x, 'the list is right of the conversation');
  const title = await a.getByTestId('pane-title').boundingBox();
  assert.ok(title.x > header.x + header.width / 2, 'the title starts at the right of the header');
  mkdirSync(SHOTS, { recursive: true });
  await a.screenshot({ path: join(SHOTS, 'chat-rtl.png') });
});

/** Resolves once the timeline's scroll position and first row have stayed put for three frames. */
async function settled(page) {
  await page.locator('[data-testid="message-timeline"] [data-virtuoso-scroller]').evaluate(
    (scroller) =>
      new Promise((resolve) => {
        let last = '';
        let still = 0;
        const look = () => {
          const first = scroller.querySelector('[data-testid="timeline-message"]');
          const now = `${scroller.scrollTop}|${scroller.scrollHeight}|${first?.getBoundingClientRect().top}`;
          still = now === last ? still + 1 : 0;
          last = now;
          if (still >= 3) resolve();
          else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }),
  );
}

/** A conversation of the demo whose whole history fits in two pages. */
async function shortConversation(page) {
  for (const [query, chatType] of [['?is_group=false', 'chat'], ['?is_group=true&type=team', 'groups'], ['?type=case', 'cases']]) {
    const list = (await api(page, `/chats${query}`)).data ?? [];
    for (const chat of list) {
      const pages = await cursorPages(page, chat.id, 3);
      if (pages.length <= 2 && pages[0].length > 0) return { ...chat, chatType };
    }
  }
  assert.fail('the demo has a conversation with a short history');
}

/** A conversation of the demo with at least three pages of history. */
async function longConversation(page) {
  for (const [query, chatType] of [['?is_group=true&type=team', 'groups'], ['?type=case', 'cases'], ['?is_group=false', 'chat']]) {
    const list = (await api(page, `/chats${query}`)).data ?? [];
    for (const chat of list) {
      const pages = await cursorPages(page, chat.id, 3);
      if (pages.length === 3 && pages[2].length > 0) return { ...chat, chatType };
    }
  }
  assert.fail('the demo has a conversation with a long history');
}
