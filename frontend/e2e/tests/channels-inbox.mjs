// The channel inbox against the devserver and its simulated networks: connecting a Telegram
// bot, a contact's message arriving live, a reply under a role reaching the network, archive
// and unarchive, a thread from a channel message, and both languages on screen.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { assert, test } from '../lib/harness.mjs';
import { FRONTEND } from '../lib/devserver.mjs';
import { OWNER } from '../lib/app.mjs';
import { api, freshDemo, memberAtChat, waitUntil } from './chat-steps.mjs';

async function shot(page, name) {
  const folder = join(FRONTEND, 'e2e/.artifacts');
  mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: join(folder, `${name}.png`) });
}

async function dev(server, path, body) {
  const response = await fetch(`${server.origin}${path}`, {
    method: body === undefined ? 'GET' : 'POST',
    headers: { origin: server.origin, 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const envelope = await response.json();
  assert.ok(response.ok, `${path}: ${response.status} ${JSON.stringify(envelope)}`);
  return envelope.data;
}

const row = (page, id) => page.locator(`[data-testid="channel-row"][data-id="${id}"]`);

async function openInbox(page) {
  await page.getByTestId('rail-tab-channels').click();
  await page.getByTestId('channels-inbox').waitFor();
  await page.locator('[data-testid="inbox-loading"]').waitFor({ state: 'detached' });
}

const TOKEN = `7123456789:${'AAH_e2e-channels-token-0123456789'}`;

test('channels inbox: connect Telegram, a contact writes live, reply as a role, archive and unarchive, thread from a message', async ({ server }) => {
  await freshDemo(server);
  const { page } = await memberAtChat(server, OWNER, { lang: 'en' });
  await openInbox(page);

  // Connect a bot through the dialog; a token of the wrong shape is refused before any request.
  await page.getByTestId('channels-menu').click();
  await page.getByTestId('menu-add-channel').click();
  await page.getByTestId('brand-telegram').click();
  await page.getByTestId('telegram-token').fill('12345:short');
  await page.getByTestId('telegram-name').fill('E2E Support');
  await page.getByText('Token shape is invalid. Make sure you copied the whole token from BotFather.').waitFor();
  assert.equal(await page.getByTestId('telegram-connect').isDisabled(), true);
  await page.getByTestId('telegram-token').fill(TOKEN);
  await page.getByTestId('telegram-connect').click();
  await page.getByText('Telegram bot connected.').waitFor();
  await page.getByTestId('add-channel').waitFor({ state: 'detached' });
  const channel = (await api(page, '/channels')).data.find((item) => item.display_name === 'E2E Support');
  assert.ok(channel, 'the new bot is among the channels');
  assert.equal(channel.channel_kind, 'telegram');

  // A contact writes to the bot: the row arrives without a reload, with the rail badge raised.
  const before = (await api(page, '/profile/my-info')).data.unread_channels;
  const { conversationId } = await dev(server, '/__dev/channels/contact-message', {
    channelId: channel.id, contactId: 'tg:e2e-1', contactName: 'Omar Contact', content: 'Is my contract ready for signing?',
  });
  await row(page, conversationId).waitFor();
  assert.match(await row(page, conversationId).innerText(), /Omar Contact[\s\S]*Is my contract ready for signing\?/);
  await waitUntil('the rail badge', async () => (await page.getByTestId('rail-tab-channels').innerText()).includes(String(before + 1)));

  // Opening it marks it read once and shows the message with the provider's badge in the header.
  await row(page, conversationId).click();
  await page.locator(`[data-testid="channel-conversation"][data-id="${conversationId}"]`).waitFor();
  assert.equal(await page.locator('[data-testid="channel-header"] [data-testid="provider-badge"]').getAttribute('data-provider'), 'telegram');
  await page.locator('[data-testid="channel-message"][data-from="contact"]', { hasText: 'Is my contract ready for signing?' }).waitFor();
  await waitUntil('the read mark', async () => (await api(page, '/channels/conversations')).data.items.find((c) => c.id === conversationId)?.unread_count === 0);

  // Reply as the reception role: the network receives it under that role's name.
  await page.getByTestId('replying-as').click();
  await page.getByTestId('sender-option').filter({ hasText: 'الاستقبال' }).click();
  await waitUntil('the chosen role', async () => (await page.getByTestId('replying-as').innerText()).includes('الاستقبال'));
  await page.getByTestId('channel-reply').fill('Yes, it is ready. Please visit us on Sunday.');
  await page.getByTestId('channel-reply').press('Enter');
  await page.locator('[data-testid="channel-message"][data-from="agent"]', { hasText: 'Please visit us on Sunday.' }).waitFor();
  assert.equal(await page.getByTestId('channel-reply').inputValue(), '');
  const sent = await dev(server, `/__dev/channels/received?channelId=${channel.id}`);
  assert.equal(sent.length, 1);
  assert.deepEqual(
    { content: sent[0].content, senderName: sent[0].senderName, roleName: sent[0].roleName, contactId: sent[0].contactId },
    { content: 'Yes, it is ready. Please visit us on Sunday.', senderName: 'الاستقبال', roleName: 'الاستقبال', contactId: 'tg:e2e-1' },
  );
  assert.match(await page.locator('[data-testid="channel-message"][data-from="agent"] [data-testid="real-sender"]').last().innerText(), /خالد المنصور · الاستقبال/);

  // A thread from the contact's message goes through the conversation's own chat.
  const message = page.locator('[data-testid="channel-message"][data-from="contact"]').first();
  await message.hover();
  await message.getByTestId('channel-message-menu').click();
  await page.getByTestId('channel-create-thread').click();
  await page.getByTestId('create-thread').waitFor();
  assert.equal(await page.getByTestId('create-thread-name').getAttribute('placeholder'), 'Is my contract ready for signing?');
  await page.keyboard.press('Escape');

  // Archive from the row menu: the open conversation closes and the row moves to the archive.
  await row(page, conversationId).click({ button: 'right' });
  await page.getByTestId('row-archive').click();
  await row(page, conversationId).waitFor({ state: 'detached' });
  await page.getByTestId('channels-centre').waitFor();
  await page.getByTestId('read-filter-archived').click();
  await row(page, conversationId).waitFor();
  await row(page, conversationId).click({ button: 'right' });
  await page.getByTestId('row-archive').click();
  await row(page, conversationId).waitFor({ state: 'detached' });
  await page.getByTestId('read-filter-all').click();
  await row(page, conversationId).waitFor();
});

for (const lang of ['en', 'ar'])
  test(`channels inbox (${lang}): the demo's inbox, an open conversation and the add dialog on screen`, async ({ server }) => {
    await freshDemo(server);
    const { page } = await memberAtChat(server, OWNER, { lang });
    await page.setViewportSize({ width: 1360, height: 820 });
    await openInbox(page);
    await page.getByTestId('read-filter-all').click();
    const first = page.getByTestId('channel-row').first();
    await first.waitFor();
    await first.click();
    await page.getByTestId('channel-conversation').waitFor();
    await page.getByTestId('channel-message').first().waitFor();
    await page.getByTestId('channel-header').click();
    await page.getByTestId('contact-card').waitFor();
    assert.equal(await page.locator('html').getAttribute('dir'), lang === 'ar' ? 'rtl' : 'ltr');
    await shot(page, `channels-inbox-${lang}`);
    await page.getByTestId('channels-menu').click();
    await page.getByTestId('menu-add-channel').click();
    await page.getByTestId('add-channel').waitFor();
    await shot(page, `channels-add-${lang}`);
  });
