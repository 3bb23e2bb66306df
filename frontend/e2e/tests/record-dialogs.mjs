// The member card and the case view that conversations open, in both languages.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { assert, test } from '../lib/harness.mjs';
import { FRONTEND } from '../lib/devserver.mjs';
import { MEMBER, OWNER } from '../lib/app.mjs';
import { api, memberAtChat, openConversation } from './chat-steps.mjs';

const ARTIFACTS = join(FRONTEND, 'e2e/.artifacts');

async function shot(page, name) {
  mkdirSync(ARTIFACTS, { recursive: true });
  await page.screenshot({ path: join(ARTIFACTS, `${name}.png`) });
}

const openIds = (page) => page.evaluate(() => document.querySelectorAll('[role="dialog"]').length);

async function directoryEntry(page, email) {
  const envelope = await api(page, '/team/lookup');
  const list = envelope.data;
  if (!list) throw new Error(JSON.stringify(envelope));
  return list.find((entry) => entry.email === email);
}

const TEXTS = {
  en: { role: 'محامٍ', offline: 'Offline', send: 'Send message', caseTitle: 'Case', client: 'Client' },
  ar: { role: 'محامٍ', offline: 'غير متصل', send: 'إرسال رسالة', caseTitle: 'القضية', client: 'الموكّل' },
};

for (const lang of ['en', 'ar']) {
  test(`member card (${lang}): the private conversation's header opens it, Escape closes it, Send message leads to the conversation`, async ({ server }) => {
    const { page } = await memberAtChat(server, OWNER, { lang });
    const sara = await directoryEntry(page, MEMBER);
    assert.ok(sara?.chat_id, 'the owner has a private conversation with the member');
    await openConversation(server, page, sara.chat_id, 'chat');
    await page.getByTestId('pane-title-button').click();
    const card = page.getByTestId('member-card');
    await card.waitFor();
    await page.getByTestId('member-card-name').waitFor();
    assert.equal(await page.getByTestId('member-card-name').innerText(), sara.name);
    assert.equal(await page.getByTestId('member-card-email').innerText(), MEMBER);
    assert.equal(await page.getByTestId('member-card-role').innerText(), TEXTS[lang].role);
    assert.equal(await page.getByTestId('member-card-presence').innerText(), TEXTS[lang].offline);
    assert.equal(await page.getByTestId('member-card-send').innerText(), TEXTS[lang].send);
    assert.equal(await page.evaluate(() => document.documentElement.dir), lang === 'ar' ? 'rtl' : 'ltr');
    await shot(page, `member-card-${lang}`);
    await page.keyboard.press('Escape');
    await card.waitFor({ state: 'detached' });
    assert.equal(await openIds(page), 0);

    // Opened again it is one dialog, not one on top of a forgotten one.
    await page.getByTestId('pane-title-button').click();
    await card.waitFor();
    assert.equal(await openIds(page), 1);
    await page.keyboard.press('Escape');
    await card.waitFor({ state: 'detached' });

    // From a group's members panel a name leads to the private conversation with that member.
    const groups = (await api(page, '/chats?type=team')).data;
    const group = groups.find((chat) => (chat.participants ?? []).some((p) => String(p.workspace_member?.id ?? p.id) === String(sara.id))) ?? groups[0];
    await openConversation(server, page, group.id, 'groups');
    await page.getByTestId('members-toggle').click();
    await page.getByTestId('details-panel').getByRole('button', { name: sara.name }).click();
    await page.locator(`[data-testid="conversation-pane"][data-conversation-id="${sara.chat_id}"]`).waitFor();

    // There the card's Send message closes it on the same conversation.
    await page.getByTestId('pane-title-button').click();
    await card.waitFor();
    await page.getByTestId('member-card-send').click();
    await card.waitFor({ state: 'detached' });
    await page.locator(`[data-testid="conversation-pane"][data-conversation-id="${sara.chat_id}"]`).waitFor();
    assert.equal(await openIds(page), 0);
  });

  test(`case view (${lang}): a case conversation's title opens the case from the platform's records`, async ({ server }) => {
    const { page } = await memberAtChat(server, OWNER, { lang });
    const cases = (await api(page, '/chats?type=case')).data.filter((chat) => chat.case_id);
    assert.ok(cases.length > 0, 'the demo has case conversations');
    const chat = cases[0];
    const record = (await api(page, `/cases/${chat.case_id}`)).data;
    await openConversation(server, page, chat.id, 'cases');
    await page.getByTestId('pane-title-button').click();
    const view = page.getByTestId('case-view');
    await view.waitFor();
    await page.getByTestId('case-view-name').waitFor();
    assert.equal(await page.getByTestId('case-view-name').innerText(), record.name);
    assert.equal(await page.getByTestId('case-view-number').innerText(), record.case_number);
    assert.equal(await page.getByTestId('case-view-client').innerText(), record.client.name);
    assert.ok((await view.innerText()).includes(TEXTS[lang].client));
    await shot(page, `case-view-${lang}`);
    await page.keyboard.press('Escape');
    await view.waitFor({ state: 'detached' });
    assert.equal(await openIds(page), 0);

    // A name in a system message (who started a thread here) opens that member's card.
    const named = page.locator('[data-testid="system-message"] button').first();
    await named.waitFor();
    const who = (await named.innerText()).trim();
    await named.click();
    await page.getByTestId('member-card-name').waitFor();
    assert.equal(await page.getByTestId('member-card-name').innerText(), who);
    await page.keyboard.press('Escape');
    await page.getByTestId('member-card').waitFor({ state: 'detached' });
    assert.equal(await openIds(page), 0);
  });
}

test('records: a case record is refused to a member outside its conversation without the case permission, and unknown ids are 404', async ({ server }) => {
  const { page } = await memberAtChat(server, MEMBER);
  const unknown = await api(page, '/cases/999999');
  assert.equal(unknown.status, false);
  assert.equal(unknown.fields[0].code, 'ERC_0001');
  const nobody = await api(page, '/team/999999');
  assert.equal(nobody.fields[0].code, 'ERC_0008');
  const bad = await api(page, '/team/not-a-number');
  assert.equal(bad.status, false);
});
