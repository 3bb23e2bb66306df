// The composer against the devserver's demo: paste rules, file checks, Enter and Shift+Enter,
// and mentions only where they are allowed.
import { assert, test } from '../lib/harness.mjs';
import { OWNER } from '../lib/app.mjs';
import { api, cursorPages, memberAtChat, openConversation, waitUntil } from './chat-steps.mjs';

const editor = (page) => page.locator('[data-testid="composer"] [contenteditable="true"]');
const chips = (page) => page.getByTestId('composer-attachment');
const words = (count) => Array.from({ length: count }, (_, index) => `word${index}`).join(' ');

/** A paste as the browser delivers it from the clipboard. */
async function paste(page, text) {
  await editor(page).evaluate((element, value) => {
    const data = new DataTransfer();
    data.setData('text/plain', value);
    element.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

/** The marker after a keystroke: the editor shows the text and two frames have been drawn since. */
async function afterInput(page, text) {
  await waitUntil('the typed text', async () => (await editor(page).innerText()).includes(text));
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

async function firstConversation(page, server, query, chatType) {
  const list = (await api(page, query)).data ?? [];
  assert.ok(list.length > 0, `the demo has conversations for ${query}`);
  await openConversation(server, page, list[0].id, chatType);
  await editor(page).waitFor();
  return list[0];
}

test('composer: pasting 1001 words attaches a text file, 1000 words and a single address go in as text and link', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER);
  await firstConversation(page, server, '/chats?is_group=true&type=team', 'groups');
  await editor(page).click();

  await paste(page, words(1001));
  await chips(page).first().waitFor();
  assert.match(await chips(page).first().innerText(), /pasted-text-\d{13}\.txt/);
  assert.equal((await editor(page).innerText()).trim(), '', 'the long text is not inserted');
  await chips(page).first().getByRole('button').click();
  await chips(page).first().waitFor({ state: 'detached' });

  await paste(page, words(1000));
  await waitUntil('the 1000 words in the editor', async () => (await editor(page).innerText()).trim().split(/\s+/).length === 1000);
  assert.equal(await chips(page).count(), 0);

  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await paste(page, 'https://example.com/brief?id=7');
  const link = editor(page).locator('a[href="https://example.com/brief?id=7"]');
  await link.waitFor();
  assert.equal(await link.innerText(), 'https://example.com/brief?id=7');

  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await paste(page, 'see https://example.com/brief');
  await waitUntil('the plain text', async () => (await editor(page).innerText()).includes('see https://example.com/brief'));
  assert.equal(await editor(page).locator('a').count(), 0, 'an address among other words stays plain text');
});

test('composer: a refused file type is reported and the allowed file of the batch is kept', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER);
  await firstConversation(page, server, '/chats?is_group=true&type=team', 'groups');
  await page.getByTestId('composer-file-input').setInputFiles([
    { name: 'site.png', mimeType: 'image/png', buffer: Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==', 'base64') },
    { name: 'setup.exe', mimeType: 'application/x-msdownload', buffer: Buffer.from('MZ') },
  ]);
  await page.getByText('1 file(s) have unsupported file types. Allowed types: images, PDF, Word, text, ZIP, RAR').waitFor();
  await chips(page).first().waitFor();
  assert.equal(await chips(page).count(), 1);
  assert.match(await chips(page).first().innerText(), /site\.png/);
});

test('composer: white space alone is not sent; Shift+Enter breaks the line and Enter sends both lines', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER);
  const group = await firstConversation(page, server, '/chats?is_group=true&type=team', 'groups');
  const newestId = async () => String((await cursorPages(page, group.id, 1))[0]?.[0]?.id ?? '');
  const before = await newestId();

  await editor(page).click();
  await page.keyboard.type('   ');
  await page.keyboard.press('Enter');

  await page.keyboard.press('Control+A');
  await page.keyboard.type('first line');
  await page.keyboard.press('Shift+Enter');
  await page.keyboard.type('second line');
  await page.keyboard.press('Enter');
  const stored = await waitUntil('the stored message', async () => {
    const newest = (await cursorPages(page, group.id, 1))[0]?.[0];
    return newest && String(newest.id) !== before ? newest : undefined;
  });
  assert.match(stored.content ?? stored.text, /first line<br>second line/);
  // The real message is the marker: had the blank one been sent, it would stand between them.
  const newest = (await cursorPages(page, group.id, 1))[0];
  assert.deepEqual(newest.slice(0, newest.findIndex((message) => String(message.id) === before)).map((message) => String(message.id)), [String(stored.id)], 'the blank message was not sent');
  assert.equal((await editor(page).innerText()).trim(), '', 'the editor is cleared');
});

test('composer: "@" opens no menu in a private conversation and the members menu in a group', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER);
  await firstConversation(page, server, '/chats?is_group=false', 'chat');
  await editor(page).click();
  await page.keyboard.type('@');
  await afterInput(page, '@');
  assert.equal(await page.getByTestId('mention-menu').count(), 0);

  await firstConversation(page, server, '/chats?is_group=true&type=team', 'groups');
  await editor(page).click();
  await page.keyboard.type('@');
  // The same marker in a group: the menu is already there by then.
  await afterInput(page, '@');
  assert.equal(await page.getByTestId('mention-menu').count(), 1);
  await page.keyboard.press('Escape');
  await page.getByTestId('mention-menu').waitFor({ state: 'detached' });
});
