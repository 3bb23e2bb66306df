// Message actions between two members against the devserver: reply, edit, delete (also one the
// server refuses), forward to a group and a thread at once, reacting on a bare message, and the
// menu from the keyboard.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { assert, test } from '../lib/harness.mjs';
import { FRONTEND } from '../lib/devserver.mjs';
import { MEMBER, OWNER } from '../lib/app.mjs';
import { api, cursorPages, memberAtChat, openConversation, row, rows, waitUntil } from './chat-steps.mjs';

const composer = (page) => page.locator('[data-testid="composer"] [contenteditable="true"]');
const toolbar = (page) => page.getByTestId('message-toolbar');
const menu = (page) => page.getByTestId('message-menu');
const toast = (page, text) => page.locator('[data-sonner-toast]', { hasText: text });

async function shot(page, name) {
  const folder = join(FRONTEND, 'e2e/.artifacts');
  mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: join(folder, `${name}.png`) });
}

async function sharedGroups(a, b) {
  const [mine, theirs] = await Promise.all([a, b].map((page) => api(page, '/chats?is_group=true&type=team')));
  const groups = (mine.data ?? []).filter((item) => (theirs.data ?? []).some((other) => String(other.id) === String(item.id)));
  assert.ok(groups.length >= 2, 'the demo has two team groups both members belong to');
  return groups;
}

/** Types and sends a message from the composer; answers its stored id once the echo came back. */
async function send(page, text) {
  await composer(page).click();
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  const sent = page.locator('[data-testid="timeline-message"]', { hasText: text });
  return waitUntil('the stored id of the sent message', async () => ((await sent.count()) === 1 ? await sent.getAttribute('data-message-id') : null));
}

/** Points at a message so its toolbar shows. */
async function hover(page, id) {
  await row(page, id).locator('[data-testid="member-message"], [data-testid="system-message"]').first().hover();
  await toolbar(page).waitFor();
}

test('message actions: reply, edit in place and delete reach the other member', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  const b = (await memberAtChat(server, MEMBER)).page;
  const [group] = await sharedGroups(a, b);
  await openConversation(server, a, group.id, 'groups');
  await openConversation(server, b, group.id, 'groups');
  const original = `Filing deadline is Thursday ${Date.now()}`;
  const id = await send(a, original);
  await row(b, id).waitFor();

  // Reply from the other member's toolbar: the reply bar, then a quote of the plain text.
  await hover(b, id);
  await b.getByTestId('toolbar-reply').click();
  await b.getByTestId('reply-bar').waitFor();
  // The composer takes focus a moment after the reply starts.
  await waitUntil('the composer to take focus', () => composer(b).evaluate((element) => element.contains(document.activeElement)));
  const answer = `Noted, I will prepare it ${Date.now()}`;
  await b.keyboard.type(answer);
  await b.keyboard.press('Enter');
  const reply = a.locator('[data-testid="timeline-message"]', { hasText: answer });
  await reply.waitFor();
  assert.equal((await reply.getByTestId('reply-quote').innerText()).includes(original), true, 'the quote shows the replied text');

  // Escape leaves edit mode without a request.
  await hover(a, id);
  await a.getByTestId('toolbar-edit').click();
  const editor = row(a, id).locator('[data-testid="message-editor"] [contenteditable="true"]');
  await editor.waitFor();
  await a.keyboard.type(' draft');
  await a.keyboard.press('Escape');
  await row(a, id).getByTestId('message-editor').waitFor({ state: 'detached' });
  assert.equal(await row(a, id).locator('.kv-message-content').innerText(), original, 'cancel keeps the old text');

  // Enter saves: the other member sees the new text marked "(edited)".
  await hover(a, id);
  await a.getByTestId('toolbar-edit').click();
  await editor.waitFor();
  await shot(a, 'message-actions-edit-en');
  await a.keyboard.press('Control+A');
  const changed = `Filing deadline moved to Sunday ${Date.now()}`;
  await a.keyboard.type(changed);
  await a.keyboard.press('Enter');
  await row(a, id).getByTestId('message-editor').waitFor({ state: 'detached' });
  for (const page of [a, b])
    await waitUntil('the edited text with its mark', async () => {
      const text = await row(page, id).locator('.kv-message-content').innerText();
      return text.includes(changed) && text.includes('(edited)');
    });

  // Delete from the right-click menu: asked, then gone on both sides.
  await row(a, id).locator('[data-testid="member-message"]').click({ button: 'right' });
  await menu(a).waitFor();
  await a.getByTestId('message-action-delete').click();
  await a.getByTestId('delete-message-dialog').waitFor();
  await a.getByTestId('confirm-delete-message').click();
  await row(a, id).waitFor({ state: 'detached' });
  await row(b, id).waitFor({ state: 'detached' });
  await toast(a, 'Message deleted successfully!').waitFor();
  assert.equal((await cursorPages(b, group.id, 1))[0].some((message) => String(message.id) === id), false, 'the server no longer lists it');
});

test('message actions: a delete the server refuses brings the message back', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  // The same member on a second device.
  const elsewhere = (await memberAtChat(server, OWNER)).page;
  const b = (await memberAtChat(server, MEMBER)).page;
  const [group] = await sharedGroups(a, b);
  await openConversation(server, a, group.id, 'groups');
  const id = await send(a, `To be removed twice ${Date.now()}`);

  // While this window is cut off, the message goes from the other device; this window never
  // hears of it and still shows it.
  const state = a.getByTestId('realtime-state');
  await a.context().setOffline(true);
  await waitUntil('the connection to drop', async () => (await state.innerText()) !== 'Connected', 30_000);
  const gone = await api(elsewhere, `/chats/messages/${id}`, { method: 'DELETE' });
  assert.equal(gone.status, true, 'deleted from the other device');
  await a.context().setOffline(false);
  // Back online: the refusal below comes from the server, not from the network.
  await waitUntil('the connection to come back', async () => (await state.innerText()) === 'Connected', 30_000);
  assert.equal(await row(a, id).count(), 1, 'still on screen here');

  await row(a, id).locator('[data-testid="member-message"]').click({ button: 'right' });
  await a.getByTestId('message-action-delete').click();
  await a.getByTestId('confirm-delete-message').click();
  // Hidden at once, back after the refusal, with the server's reason.
  await waitUntil('the refusal toast', async () => (await a.locator('[data-sonner-toast][data-type="error"]').count()) > 0, 15_000);
  await row(a, id).waitFor();
  assert.equal(await row(a, id).count(), 1, 'the message is back');
});

test('message actions: forward to a group and a thread at once, and react on a message without reactions', async ({ server }) => {
  const a = (await memberAtChat(server, OWNER)).page;
  const b = (await memberAtChat(server, MEMBER)).page;
  const [source, target] = await sharedGroups(a, b);
  await openConversation(server, a, source.id, 'groups');
  await openConversation(server, b, target.id, 'groups');
  const text = `Court hearing moved to 10:30 ${Date.now()}`;
  const id = await send(a, text);

  // A quick reaction on a message that has none yet: applied here at once, seen there.
  assert.equal(await row(a, id).getByTestId('reactions').count(), 0, 'no reactions yet');
  await hover(a, id);
  await shot(a, 'message-actions-toolbar-en');
  await a.locator('[data-testid="quick-reaction"][data-emoji="👍"]').click();
  await row(a, id).getByTestId('reactions').waitFor();
  await waitUntil('the reaction stored', async () => {
    const stored = (await cursorPages(b, source.id, 1))[0].find((message) => String(message.id) === id);
    return (stored?.reacts ?? []).some((reaction) => reaction.react === '👍' && reaction.count === 1);
  });
  const quick = await a.evaluate(() => JSON.parse(localStorage.getItem('user-reactions') ?? '[]'));
  assert.equal(quick.find((entry) => entry.emoji.native === '👍')?.count, 1, 'the quick reaction counts its use');

  // Forward: the dialog lists conversations and threads; one send per target.
  const recent = (await api(a, '/chats/recent')).data;
  const thread = recent.find((item) => item.type === 'thread');
  assert.ok(thread, 'the forward targets include threads');
  await hover(a, id);
  await a.getByTestId('toolbar-forward').click();
  const dialog = a.getByTestId('forward-dialog');
  await dialog.waitFor();
  const pick = async (item) => {
    await dialog.getByTestId('forward-search').fill(item.name);
    await waitUntil('the address to carry the search', async () => new URL(a.url()).searchParams.get('recentChats_search') === item.name);
    const option = dialog.locator(`[data-testid="forward-target"][data-target-id="${item.id}"][data-target-type="${item.type}"]`);
    await option.click();
    assert.equal(await option.getAttribute('aria-checked'), 'true');
  };
  assert.equal(await dialog.getByTestId('forward-send').isDisabled(), true, 'nothing chosen, nothing to send');
  await pick(recent.find((item) => String(item.id) === String(target.id) && item.type === 'group'));
  await pick(thread);
  await shot(a, 'message-actions-forward-en');
  assert.match(await dialog.getByTestId('forward-send').innerText(), /\(2\)/);
  await dialog.getByTestId('forward-send').click();
  await dialog.waitFor({ state: 'detached' });
  assert.equal(new URL(a.url()).searchParams.get('recentChats_search'), null, 'the search leaves the address with the dialog');
  await toast(a, 'Message forwarded to 2 conversations').waitFor();

  // The other member, in the target group, sees the forwarded copy arrive.
  const forwarded = b.locator('[data-testid="timeline-message"]', { has: b.getByTestId('forwarded-block') }).filter({ hasText: text });
  await forwarded.waitFor();
  const threadPage = await api(a, `/threads/${thread.id}/messages/cursor?direction=up`);
  assert.ok(
    threadPage.data.some((message) => String(message.forwarded_from?.id) === id),
    'the thread received its own forwarded copy',
  );
});

for (const lang of ['en', 'ar'])
  test(`message actions (${lang}): the menu opens from the keyboard, Escape closes it and focus returns`, async ({ server }) => {
    const a = (await memberAtChat(server, OWNER, { lang })).page;
    const b = (await memberAtChat(server, MEMBER, { lang })).page;
    const [group] = await sharedGroups(a, b);
    await openConversation(server, a, group.id, 'groups');
    await rows(a).first().waitFor();
    const id = await send(a, `${lang === 'ar' ? 'موعد الجلسة غدًا' : 'Hearing tomorrow'} ${Date.now()}`);
    const focused = row(a, id);
    await focused.focus();
    await a.keyboard.press('Shift+F10');
    await menu(a).waitFor();
    const box = await menu(a).boundingBox();
    const { width } = a.viewportSize();
    assert.ok(box.x >= 8 && box.x + box.width <= width - 8, 'inside the window');
    const rowBox = await focused.boundingBox();
    // At the message's end corner: the right side in English, the left in Arabic.
    if (lang === 'en') assert.ok(box.x + box.width > rowBox.x + rowBox.width / 2, 'on the end side');
    else assert.ok(box.x < rowBox.x + rowBox.width / 2, 'on the end side');
    await shot(a, `message-actions-menu-${lang}`);
    await a.keyboard.press('Escape');
    await menu(a).waitFor({ state: 'detached' });
    await waitUntil('focus back on the message', () => focused.evaluate((element) => element === document.activeElement));
    await a.keyboard.press('ContextMenu');
    await menu(a).waitFor();
    await a.keyboard.press('Escape');
    await menu(a).waitFor({ state: 'detached' });

    // The screenshots of the other views in this language.
    await hover(a, id);
    await shot(a, `message-actions-toolbar-${lang}`);
    await a.getByTestId('toolbar-forward').click();
    await a.getByTestId('forward-target').first().waitFor();
    await shot(a, `message-actions-forward-${lang}`);
    await a.keyboard.press('Escape');
    await hover(a, id);
    await a.getByTestId('toolbar-edit').click();
    await row(a, id).getByTestId('message-editor').waitFor();
    await shot(a, `message-actions-edit-${lang}`);
    await a.keyboard.press('Escape');
    await row(a, id).locator('[data-testid="member-message"]').click({ button: 'right' });
    await menu(a).waitFor();
    await shot(a, `message-actions-context-${lang}`);
  });
