// Threads with two members in two browsers: rows under their parent, the thread view, creating,
// joining, badges rising and falling, a task's checklist seen on both sides, slowmode, settings.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { assert, test } from '../lib/harness.mjs';
import { FRONTEND } from '../lib/devserver.mjs';
import { MEMBER, OWNER } from '../lib/app.mjs';
import { api, LEGAL_DOMAIN, memberAtChat, session, waitUntil } from './chat-steps.mjs';

const ARTIFACTS = join(FRONTEND, 'e2e/.artifacts');

async function shot(page, name) {
  mkdirSync(ARTIFACTS, { recursive: true });
  await page.screenshot({ path: join(ARTIFACTS, `${name}.png`) });
}

async function groupNamed(page, name) {
  const groups = [...(await api(page, '/chats?type=team')).data, ...(await api(page, '/chats?type=case')).data];
  const group = groups.find((chat) => chat.name === name);
  assert.ok(group, `the demo has the conversation ${name}`);
  return group;
}

async function threadNamed(page, parentId, name) {
  const list = (await api(page, `/threads?chat_id=${parentId}`)).data;
  const thread = list.find((item) => item.name === name);
  assert.ok(thread, `the demo has the thread ${name}`);
  return thread;
}

const threadRow = (page, id) => page.locator(`[data-testid="thread-row"][data-id="${id}"]`);
const threadPane = (page, id) => page.locator(`[data-testid="thread-pane"][data-conversation-id="${id}"]`);

/** Opens a parent the way a link does, with its thread rows under it in the list. */
async function openParent(server, page, chat, chatType = 'groups') {
  await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${chat.id}&chatType=${chatType}`);
  await page.locator(`[data-testid="conversation-pane"][data-conversation-id="${chat.id}"]`).waitFor();
  await page.locator(`[data-testid="thread-rows"][data-parent-id="${chat.id}"]`).waitFor();
}

async function openThread(server, page, thread, chatType = 'group-threads') {
  await page.goto(`${server.origin}/w/${LEGAL_DOMAIN}/chat?chatId=${thread.id}&chatType=${chatType}`);
  await threadPane(page, thread.id).waitFor();
  await page.locator('[data-testid="thread-pane"] :is([data-testid="timeline-message"], [data-testid="timeline-empty"])').first().waitFor();
}

for (const lang of ['en', 'ar']) {
  test(`thread screens (${lang}): opened by its address, rows under the parent, the view with its top block, settings and the task view`, async ({ server }) => {
    const { page, problems } = await memberAtChat(server, OWNER, { lang });
    const cases = await groupNamed(page, 'قضية شركة النور ضد مؤسسة الأفق');
    const memo = await threadNamed(page, cases.id, 'إعداد مذكرة الدفاع');
    // The thread's address: its parent's section, the rows under the parent, the thread in its place.
    await openThread(server, page, memo, 'cases-threads');
    await threadRow(page, memo.id).waitFor();
    assert.equal(await threadRow(page, memo.id).getAttribute('aria-current'), 'true');
    assert.equal(await page.getByTestId('thread-name').innerText(), 'إعداد مذكرة الدفاع');
    await page.getByTestId('checklist').first().waitFor();
    await page.getByTestId('thread-top').waitFor();
    await shot(page, `thread-view-${lang}`);

    await page.getByTestId('thread-header-menu').click();
    await page.getByTestId('thread-menu-edit').click();
    await page.getByTestId('settings-name').waitFor();
    assert.equal(await page.getByTestId('settings-name').inputValue(), 'إعداد مذكرة الدفاع');
    await shot(page, `thread-settings-${lang}`);
    await page.keyboard.press('Escape');
    await page.getByTestId('thread-settings').waitFor({ state: 'detached' });

    await page.getByTestId('thread-task-button').click();
    await page.getByTestId('task-name').waitFor();
    assert.equal(await page.getByTestId('task-name').innerText(), 'إعداد مذكرة الدفاع');
    await shot(page, `task-view-${lang}`);
    await page.keyboard.press('Escape');
    assert.deepEqual(problems, []);
  });
}

const editor = (page) => page.locator('[data-testid="thread-pane"] [data-testid="composer"] [contenteditable="true"]');

async function post(page, text) {
  await editor(page).click();
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

/** A stored message of the thread's timeline, by its text. */
const threadMessage = (page, text) => page.locator('[data-testid="thread-pane"] [data-testid="timeline-message"]:not([data-message-id=""])', { hasText: text });

test('threads with two members: started from a message, joined from the row, its badge rises and falls', async ({ server }) => {
  const owner = await memberAtChat(server, OWNER);
  const member = await memberAtChat(server, MEMBER);
  const group = await groupNamed(owner.page, 'الفريق العام');
  const memberId = String((await session(member.page)).member_id);
  assert.ok(group.participants.some((entry) => String(entry.workspace_member?.id ?? entry.id) === memberId), 'both are in the group');
  await openParent(server, owner.page, group);
  await openParent(server, member.page, group);

  // The owner starts a thread from a message of the group, with a first message.
  const started = owner.page.locator('[data-testid="conversation-pane"] [data-testid="timeline-message"]:not([data-message-id=""])').filter({ has: owner.page.getByTestId('member-message') }).last();
  const startedId = await started.getAttribute('data-message-id');
  await started.getByTestId('member-message').click({ button: 'right' });
  await owner.page.getByTestId('message-action-create-thread').click();
  await owner.page.getByTestId('create-thread-parent').waitFor();
  await owner.page.getByTestId('create-thread-name').fill('Filing deadlines');
  await owner.page.locator('[data-testid="create-thread-composer"] [contenteditable="true"]').click();
  await owner.page.keyboard.type('The appeal is due Sunday');
  await owner.page.getByTestId('create-thread-submit').click();
  const pane = owner.page.locator('[data-testid="thread-pane"]');
  await pane.waitFor();
  const threadId = await pane.getAttribute('data-conversation-id');
  await threadMessage(owner.page, 'The appeal is due Sunday').waitFor();
  assert.equal(await owner.page.getByTestId('thread-name').innerText(), 'Filing deadlines');
  await owner.page.getByTestId('thread-parent-message').waitFor();
  assert.equal(String((await api(owner.page, `/threads/${threadId}`)).data.parent_message?.id), startedId);

  // The member sees it under the group at once and joins from the row's menu.
  const memberRow = threadRow(member.page, threadId);
  await memberRow.waitFor();
  await memberRow.click({ button: 'right' });
  await member.page.getByTestId('thread-menu-join').click();
  await waitUntil('the member joined', async () => (await api(member.page, `/threads/${threadId}`)).data.participants.some((entry) => String(entry.workspace_member.id) === memberId));

  // A message in the thread raises the member's row badge; opening the thread lowers it.
  await post(owner.page, 'Please check the court fees');
  await waitUntil('the badge rose', async () => (await memberRow.getAttribute('data-unread')) === '1');
  assert.equal(await memberRow.locator('[data-testid="badge-count"]').innerText(), '1');
  await shot(member.page, 'thread-row-badge-en');
  // Thread lists asked for from here on may have left the server before the read mark reached it.
  const listsInFlight = new Set();
  member.page.on('request', (request) => request.url().includes('/threads/active') && listsInFlight.add(request));
  for (const done of ['requestfinished', 'requestfailed']) member.page.on(done, (request) => listsInFlight.delete(request));
  await memberRow.click();
  await threadPane(member.page, threadId).waitFor();
  await threadMessage(member.page, 'Please check the court fees').waitFor();
  // Generous: on a loaded machine the first page of the thread and the read mark can take a while.
  await waitUntil('the badge fell', async () => (await memberRow.getAttribute('data-unread')) === '0', 30_000);
  // ...and stays down once every list answer has landed and been drawn.
  await waitUntil('the thread lists answered', async () => listsInFlight.size === 0, 30_000);
  await member.page.evaluate(() => new Promise((resolve) => setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(resolve)), 0)));
  assert.equal(await memberRow.getAttribute('data-unread'), '0');
  assert.equal(await memberRow.locator('[data-testid="badge-count"]').count(), 0);
  assert.deepEqual([...owner.problems, ...member.problems], []);
});

test('remove from thread: the message menu takes its author out of the thread on both sides, the platform\'s notice follows', async ({ server }) => {
  const owner = await memberAtChat(server, OWNER);
  const member = await memberAtChat(server, MEMBER);
  const group = await groupNamed(owner.page, 'الفريق العام');
  const memberId = String((await session(member.page)).member_id);
  const thread = (await api(owner.page, '/threads', { method: 'POST', body: { chat_id: group.id, name: 'Witness list' } })).data;
  assert.equal((await api(member.page, `/threads/${thread.id}/join`, { method: 'POST', body: {} })).status, true);
  await openThread(server, owner.page, thread);
  await openThread(server, member.page, thread);
  await post(member.page, 'I will draft the witness list');
  const written = threadMessage(owner.page, 'I will draft the witness list');
  await written.waitFor();
  const panelEntry = (page) => page.locator(`[data-testid="details-panel"] [data-testid="details-member"][data-member-id="${memberId}"]`);
  for (const side of [owner.page, member.page]) {
    await side.getByTestId('members-toggle').click();
    await panelEntry(side).waitFor();
  }
  const notices = async (page) => page.locator('[data-testid="thread-pane"] [data-testid="system-message"]').count();
  const before = [await notices(owner.page), await notices(member.page)];

  // Only the thread's manager sees the item; it names the author.
  await threadMessage(member.page, 'I will draft the witness list').getByTestId('member-message').click({ button: 'right' });
  await member.page.getByTestId('message-menu').waitFor();
  assert.equal(await member.page.getByTestId('message-action-remove-from-thread').count(), 0);
  await member.page.keyboard.press('Escape');
  const author = (await api(owner.page, `/threads/${thread.id}/messages/cursor?direction=up`)).data.find((message) => String(message.sender_id) === memberId).sender.name;
  await written.getByTestId('member-message').click({ button: 'right' });
  const item = owner.page.getByTestId('message-action-remove-from-thread');
  assert.equal(await item.innerText(), `Remove ${author} from thread`);
  await item.click();
  await owner.page.getByText('Member removed from the thread successfully!').waitFor();

  // Both sides as the platform answers: the author is out of the participants, its notice arrives, the message stays.
  for (const side of [owner.page, member.page]) await panelEntry(side).waitFor({ state: 'detached' });
  await waitUntil('the notice reached both sides', async () => (await notices(owner.page)) === before[0] + 1 && (await notices(member.page)) === before[1] + 1);
  // The platform writes this notice's sentence itself; the client draws its content.
  const remover = 'خالد المنصور'; // the demo office's owner
  for (const side of [owner.page, member.page]) {
    const notice = side.locator('[data-testid="thread-pane"] [data-testid="system-message"]').last();
    assert.equal((await notice.innerText()).trim(), `أزال ${remover} ${author} من السلسلة`);
  }
  await shot(member.page, 'thread-member-removed-notice');
  await threadMessage(member.page, 'I will draft the witness list').waitFor();
  const participants = (await api(owner.page, `/threads/${thread.id}`)).data.participants.map((entry) => String(entry.workspace_member.id));
  assert.ok(!participants.includes(memberId), 'the platform no longer lists the author');
  await threadRow(member.page, thread.id).click({ button: 'right' });
  await member.page.getByTestId('thread-menu-join').waitFor();
  await member.page.keyboard.press('Escape');
  assert.deepEqual([...owner.problems, ...member.problems], []);
});

test('task threads with two members: converted from the header, a checklist item ticked on one side shows on the other', async ({ server }) => {
  const owner = await memberAtChat(server, OWNER);
  const member = await memberAtChat(server, MEMBER);
  const group = await groupNamed(owner.page, 'الفريق العام');
  const thread = (await api(owner.page, '/threads', { method: 'POST', body: { chat_id: group.id, name: 'Court fees' } })).data;
  assert.equal((await api(member.page, `/threads/${thread.id}/join`, { method: 'POST', body: {} })).status, true);
  await openThread(server, owner.page, thread);
  await openThread(server, member.page, thread);

  await owner.page.getByTestId('thread-header-menu').click();
  await owner.page.getByTestId('thread-menu-convert').click();
  await owner.page.getByTestId('thread-task-button').waitFor();
  await editor(owner.page).click();
  await owner.page.keyboard.type('#');
  await owner.page.getByTestId('checklist-hint').waitFor();
  await owner.page.keyboard.type('Pay the court fees');
  await owner.page.keyboard.press('Enter');
  const ownerItem = threadMessage(owner.page, 'Pay the court fees').getByTestId('checklist-item');
  const memberItem = threadMessage(member.page, 'Pay the court fees').getByTestId('checklist-item');
  await ownerItem.waitFor();
  await memberItem.waitFor();
  assert.equal(await memberItem.getAttribute('data-done'), 'false');
  await ownerItem.getByTestId('checklist-tick').click();
  await waitUntil('the member sees the tick', async () => (await memberItem.getAttribute('data-done')) === 'true');
  const task = (await api(owner.page, `/threads/${thread.id}`)).data.task_id;
  assert.equal((await api(owner.page, `/tasks/${task}`)).data.checklist_progress.completed, 1);
  assert.deepEqual([...owner.problems, ...member.problems], []);
});

test('slowmode: a second message within the period is refused with the platform\'s message', async ({ server }) => {
  const { page } = await memberAtChat(server, MEMBER);
  const news = await groupNamed(page, 'أخبار المحاكم');
  const hearings = await threadNamed(page, news.id, 'تنبيهات الجلسات');
  await openThread(server, page, hearings);
  await post(page, 'First reminder');
  await threadMessage(page, 'First reminder').waitFor();
  await post(page, 'Second reminder');
  await page.getByText(/Slowmode is on: wait \d+ seconds before sending again/).waitFor();
  const refused = page.locator('[data-testid="thread-pane"] [data-testid="timeline-message"]', { hasText: 'Second reminder' });
  await refused.getByTestId('delivery-failed').waitFor();
  const stored = (await api(page, `/threads/${hearings.id}/messages/cursor?direction=up`)).data.map((message) => message.content);
  assert.ok(!stored.some((content) => content.includes('Second reminder')), 'the refused message was not stored');
});

test('thread settings: every field saved, slowmode OFF as null; removing the thread closes its view and its row', async ({ server }) => {
  const { page, problems } = await memberAtChat(server, OWNER, { lang: 'ar' });
  const news = await groupNamed(page, 'أخبار المحاكم');
  const hearings = await threadNamed(page, news.id, 'تنبيهات الجلسات');
  await openThread(server, page, hearings);
  await page.getByTestId('thread-header-menu').click();
  await page.getByTestId('thread-menu-edit').click();
  assert.equal(await page.getByTestId('settings-slowmode').inputValue(), '60');
  assert.equal(await page.getByTestId('settings-inactivity').inputValue(), '168');
  await page.getByTestId('settings-name').fill('تنبيهات الجلسات الأسبوعية');
  await page.getByTestId('settings-slowmode').selectOption('null');
  await page.getByTestId('settings-inactivity').selectOption('24');
  await page.getByTestId('settings-allow-mentions').click();
  await page.getByTestId('settings-save').click();
  await page.getByTestId('thread-settings').waitFor({ state: 'detached' });
  const saved = (await api(page, `/threads/${hearings.id}`)).data;
  assert.equal(saved.name, 'تنبيهات الجلسات الأسبوعية');
  assert.equal(saved.slowmode_seconds, null);
  assert.equal(saved.active_period_hours, 24);
  assert.equal(saved.allow_mentions, true);
  await waitUntil('the header renamed', async () => (await page.getByTestId('thread-name').innerText()) === 'تنبيهات الجلسات الأسبوعية');

  await page.getByTestId('thread-header-menu').click();
  await page.getByTestId('thread-menu-delete').click();
  await threadPane(page, hearings.id).waitFor({ state: 'detached' });
  await threadRow(page, hearings.id).waitFor({ state: 'detached' });
  assert.equal((await api(page, `/threads/${hearings.id}`)).status, false);
  assert.deepEqual(problems, []);
});
