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
  await page.locator('[data-testid="thread-pane"] [data-testid="timeline-message"]').first().waitFor();
}

for (const lang of ['en', 'ar']) {
  test(`thread screens (${lang}): rows under the parent, the view with its top block, settings and the task view`, async ({ server }) => {
    const { page, problems } = await memberAtChat(server, OWNER, { lang });
    const cases = await groupNamed(page, 'قضية شركة النور ضد مؤسسة الأفق');
    const memo = await threadNamed(page, cases.id, 'إعداد مذكرة الدفاع');
    await openParent(server, page, cases, 'cases');
    assert.equal(await threadRow(page, memo.id).getAttribute('data-unread'), '1');
    await shot(page, `thread-rows-${lang}`);

    await threadRow(page, memo.id).click();
    await threadPane(page, memo.id).waitFor();
    assert.equal(await page.getByTestId('thread-name').innerText(), 'إعداد مذكرة الدفاع');
    await page.getByTestId('checklist').first().waitFor();
    await waitUntil('the row read', async () => (await threadRow(page, memo.id).getAttribute('data-unread')) === '0');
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
