// The timeline against the devserver when things go wrong: sending far from the bottom, hostile
// markup, reading at the bottom, older pages and jumps that fail.
import { io } from 'socket.io-client';
import { assert, test } from '../lib/harness.mjs';
import { MEMBER, OWNER } from '../lib/app.mjs';
import { api, cursorPages, memberAtChat, openConversation, row, rows, scrollTimelineToTop, session, waitUntil } from './chat-steps.mjs';

const composer = (page) => page.locator('[data-testid="composer"] [contenteditable="true"]');
const scroller = (page) => page.locator('[data-testid="message-timeline"] [data-virtuoso-scroller]');
const loaded = async (page) => Number(await page.getByTestId('message-timeline').getAttribute('data-loaded'));
const listRow = (page, id) => page.locator(`[data-testid="conversation-row"][data-id="${id}"]`);
const unreadOf = async (page, id) => Number((await listRow(page, id).getAttribute('data-unread')) ?? 0);
const OLDER_PAGE = /messages\/cursor\?.*messageId=/;

async function sharedGroup(a, b) {
  const [mine, theirs] = await Promise.all([a, b].map((page) => api(page, '/chats?is_group=true&type=team')));
  const group = (mine.data ?? []).find((item) => (theirs.data ?? []).some((other) => String(other.id) === String(item.id)));
  assert.ok(group, 'the demo has a team group both members belong to');
  return group;
}

/** A shared group with enough history that its newest rows are far below once scrolled up. */
async function longSharedGroup(server, a, b) {
  const group = await sharedGroup(a, b);
  if ((await cursorPages(a, group.id, 4)).length < 4) {
    const response = await fetch(`${server.origin}/__dev/generate-messages`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', origin: server.origin },
      body: JSON.stringify({ chatId: String(group.id), count: 200 }),
    });
    assert.equal(response.status, 200, 'messages generated');
  }
  return group;
}

const workspaceIdOf = (page) => page.evaluate(() => String(JSON.parse(localStorage.getItem('workspace') ?? 'null')?.id ?? ''));

/** Sends content exactly as given, as the member signed in on `page`, over a connection of its own. */
async function sendRaw(server, page, chatId, content) {
  const cookie = (await page.context().cookies()).map((item) => `${item.name}=${item.value}`).join('; ');
  const socket = io(server.origin, {
    path: '/socket.io',
    transports: ['websocket'],
    auth: { 'x-workspace-id': await workspaceIdOf(page) },
    extraHeaders: { cookie, origin: server.origin },
    reconnection: false,
  });
  try {
    await new Promise((resolve, reject) => {
      socket.once('connect', resolve);
      socket.once('connect_error', reject);
    });
    const tempMessageId = `temp_${Date.now()}_e2e`;
    socket.emit('chat:message:send', { chatId: String(chatId), content, attachmentsIds: [], tempMessageId, mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false });
    // The stored copy carries the temporary id it answers.
    const stored = await waitUntil('the stored message', async () => (await cursorPages(page, chatId, 1))[0].find((message) => message.temp_id === tempMessageId));
    return String(stored.id);
  } finally {
    socket.close();
  }
}

/** Scrolls up until `pages` pages are loaded and the newest rows are far out of the document. */
async function scrollFarUp(page, pages) {
  for (let round = 0; round < pages * 4 && (await loaded(page)) < pages * 20; round += 1) {
    const before = await loaded(page);
    await scrollTimelineToTop(page);
    await waitUntil('an older page', async () => (await loaded(page)) > before || (await page.getByTestId('older-marker').count()) === 0);
  }
}

test('timeline: a message sent while scrolled far up reaches the other member, and the view comes down to it', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  const b = (await memberAtChat(server, MEMBER)).page;
  const group = await longSharedGroup(server, a, b);
  await openConversation(server, a, group.id, 'groups');
  await openConversation(server, b, group.id, 'groups');
  await rows(a).first().waitFor();
  await scrollTimelineToTop(a); // arms the older-page marker as a person scrolling would
  await scrollFarUp(a, 3);
  const newestId = String((await cursorPages(a, group.id, 1))[0][0].id);
  assert.equal(await row(a, newestId).count(), 0, 'the newest row is not drawn while scrolled up');
  assert.ok(await scroller(a).evaluate((element) => element.scrollHeight - element.scrollTop - element.clientHeight > 2000), 'far from the bottom');

  const text = `Sent from far up ${Date.now()}`;
  await composer(a).click();
  await a.keyboard.type(text);
  await a.keyboard.press('Enter');

  await b.locator('[data-testid="timeline-message"]', { hasText: text }).waitFor();
  const sent = a.locator('[data-testid="timeline-message"]', { hasText: text });
  await waitUntil('the sent message on screen at the bottom', async () => {
    if ((await sent.count()) !== 1) return false;
    const [box, view] = [await sent.boundingBox(), await a.getByTestId('message-timeline').boundingBox()];
    return box && view && box.y >= view.y && box.y + box.height <= view.y + view.height + 1;
  });
  await waitUntil('the stored id on the sender side', async () => !!(await sent.getAttribute('data-message-id')));
  assert.equal(await sent.count(), 1, 'held once');
});

test('timeline: hostile markup stays inside its own row for the reader', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  const b = (await memberAtChat(server, MEMBER)).page;
  const group = await sharedGroup(a, b);
  await openConversation(server, b, group.id, 'groups');
  await rows(b).first().waitFor();
  const marker = `Session expired ${Date.now()}`;
  const hostile =
    `<div style="position:fixed;inset:0;z-index:2147483647;background:#fff">${marker} A</div>` +
    `<div class="fixed inset-0 z-50 bg-white">${marker} B</div>` +
    `<p><span class="mention fixed inset-0" style="--chat-role-color: red; position: fixed; inset: 0">${marker} C</span></p>` +
    `<ol data-sonner-toaster="true" data-y-position="top" data-x-position="left" style="width:100vw;height:100vh"><li>${marker} D</li></ol>`;
  const id = await sendRaw(server, a, group.id, hostile);
  const arrived = row(b, id);
  await arrived.locator('.kv-message-content').waitFor();
  assert.match(await arrived.innerText(), new RegExp(`${marker} D`));
  const { width, height } = b.viewportSize();
  const points = [
    [width / 2, height / 2],
    [2, 2],
    [width - 3, 2],
    [2, height - 3],
    [width - 3, height - 3],
  ];
  for (const [x, y] of points) {
    // Message content may lie under a point only where its own box is: nothing drawn beyond it.
    const hit = await b.evaluate(
      ([px, py, hostileId]) => {
        const content = document.elementFromPoint(px, py)?.closest('.kv-message-content');
        if (!content) return null;
        const box = content.getBoundingClientRect();
        const within = px >= box.left && px <= box.right && py >= box.top && py <= box.bottom;
        return { hostile: !!content.closest(`[data-message-id="${hostileId}"]`), within };
      },
      [x, y, id],
    );
    assert.ok(hit === null || (hit.within && !hit.hostile), `the point ${x},${y} is not covered by the hostile message (${JSON.stringify(hit)})`);
  }
  // Drawn inside the row's own box.
  const [content, rowBox] = [await arrived.locator('.kv-message-content').boundingBox(), await arrived.boundingBox()];
  assert.ok(content.y >= rowBox.y - 1 && content.y + content.height <= rowBox.y + rowBox.height + 1, 'the content box lies inside its row');
});

test('timeline: at the bottom, a new message without a receipt for me counts as read at once', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  const b = (await memberAtChat(server, MEMBER)).page;
  const group = await sharedGroup(a, b);
  const owner = await session(a);
  const member = await session(b);
  await openConversation(server, b, group.id, 'groups');
  await rows(b).first().waitFor();
  await waitUntil('the list row read', async () => (await unreadOf(b, group.id)) === 0);

  const reported = [];
  b.on('websocket', (socket) => socket.on('framesent', ({ payload }) => String(payload).includes('chat:messages:read-all') && reported.push(String(payload))));
  // Reconnect so the watcher above sees the connection's frames.
  await b.reload();
  await rows(b).first().waitFor();
  await waitUntil('the realtime connection', async () => (await b.locator('[data-testid="realtime-state"] .bg-emerald-500').count()) > 0, 15_000);

  const id = String(900_000_000 + (Date.now() % 1_000_000));
  const response = await fetch(`${server.origin}/__dev/emit`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', origin: server.origin },
    body: JSON.stringify({
      workspaceId: await workspaceIdOf(b),
      memberId: String(member.member_id),
      event: 'chat:message:new',
      payload: {
        chatId: String(group.id),
        isGroup: true,
        tempMessageId: null,
        message: { id, sender_id: String(owner.member_id), content: 'no receipt for you', created_at: new Date().toISOString(), receipts: [], sender: { id: String(owner.member_id), name: 'Owner' } },
      },
    }),
  });
  assert.equal(response.status, 200);
  await row(b, id).waitFor();
  await waitUntil('the read report naming the new message', async () => reported.some((frame) => frame.includes(`"messageId":"${id}"`)));
  await waitUntil('the list row back at zero', async () => (await unreadOf(b, group.id)) === 0);
});

test('timeline: a failing older page is asked once, then only when its marker comes back or on Retry', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  const b = (await memberAtChat(server, MEMBER)).page;
  const group = await longSharedGroup(server, a, b);
  await openConversation(server, a, group.id, 'groups');
  await rows(a).first().waitFor();
  let requests = 0;
  let failing = true;
  await a.route(OLDER_PAGE, (route) => {
    requests += 1;
    return failing ? route.fulfill({ status: 500, contentType: 'application/json', body: '{"status":false,"message":"down","data":null}' }) : route.continue();
  });
  const error = a.getByTestId('older-error');
  const pagesBefore = await loaded(a);

  await scrollTimelineToTop(a);
  await error.waitFor();
  // The marker stays in view; pressing Retry is the next thing that may ask. Had anything asked
  // meanwhile, the count would be past one before it.
  const afterFirst = requests;
  await error.getByRole('button').click();
  await waitUntil('the retried request', async () => requests > afterFirst);
  await error.waitFor();
  assert.equal(afterFirst, 1, 'one request while the marker stayed in view');
  assert.equal(requests, 2, 'Retry asked once more');

  // The marker leaves and comes back: one more request.
  await scroller(a).evaluate((element) => {
    element.dispatchEvent(new WheelEvent('wheel', { bubbles: true, cancelable: true, deltaY: 120 }));
    element.scrollTop = 400;
  });
  await waitUntil('the marker out of view', async () => (await a.getByTestId('older-marker').boundingBox())?.y + 48 < (await scroller(a).boundingBox()).y);
  failing = false;
  await scrollTimelineToTop(a);
  await waitUntil('the older page', async () => (await loaded(a)) > pagesBefore);
  assert.ok(requests >= 3, 'asked again once the marker came back');
});

test('timeline: a page that fails during a jump ends it with the toast', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  const b = (await memberAtChat(server, MEMBER)).page;
  const group = await longSharedGroup(server, a, b);
  const pages = await cursorPages(a, group.id, 3);
  const target = pages[2][0];
  let requests = 0;
  await a.route(OLDER_PAGE, (route) => {
    requests += 1;
    return route.fulfill({ status: 500, contentType: 'application/json', body: '{"status":false,"message":"down","data":null}' });
  });
  await openConversation(server, a, group.id, 'groups', `&targetMessageId=${target.id}`);
  await a.getByText("We can't find the message!").waitFor({ timeout: 20_000 });
  assert.equal(requests, 1, 'the jump asked for one page and stopped');
});
