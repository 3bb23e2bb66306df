// Groups, chat roles and invitations end to end: a private group appears live for its member
// and never for anyone else, a removed member loses it live, a role's colour reaches another
// member's timeline after a reorder, and an invitation leads to the first-password view.
import { mkdirSync } from 'node:fs';
import { io } from 'socket.io-client';
import { join } from 'node:path';
import { assert, test } from '../lib/harness.mjs';
import { FRONTEND } from '../lib/devserver.mjs';
import { MEMBER, OWNER, openPage, waitForMail } from '../lib/app.mjs';
import { api, memberAtChat, openConversation, session, waitUntil } from './chat-steps.mjs';
import { signIn as apiSignIn } from '../../../devserver/tests/js/lib/session.mjs';

const REEM = 'reem@demo.test';
const NOURA = 'noura@demo.test';
const rowOf = (page, id) => page.locator(`[data-testid="conversation-row"][data-id="${id}"]`);

async function shot(page, name) {
  const folder = join(FRONTEND, 'e2e/.artifacts');
  mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: join(folder, `${name}.png`) });
}

async function groupNamed(page, name) {
  return waitUntil(`the group ${name} on the server`, async () => (await api(page, '/chats?type=team')).data.find((chat) => chat.name === name));
}

async function toGroups(page) {
  await page.getByTestId('rail-tab-groups').click();
  await page.getByTestId('list-title').waitFor();
}

test('groups: a private group with one member and one role appears live for them only; removing the member takes it away live', async ({ server }) => {
  const owner = await memberAtChat(server, OWNER);
  const member = await memberAtChat(server, MEMBER);
  const outsider = await memberAtChat(server, REEM);
  for (const { page } of [owner, member, outsider]) await toGroups(page);
  const sara = await session(member.page);

  await owner.page.getByTestId('rail-tab-create-group').click();
  const form = owner.page.getByTestId('group-form');
  await form.waitFor();
  // The dialog's title says "Create Group" once; the step has no heading repeating it.
  assert.equal(await form.getByTestId('group-form-heading').count(), 0);
  await shot(owner.page, 'group-form-create');
  await form.getByTestId('group-name').fill('Appeals team');
  await form.getByTestId('group-private').click();
  assert.equal(await form.getByTestId('group-form-primary').innerText(), 'Next');
  await form.getByTestId('group-form-primary').click();
  await form.getByTestId('group-users-search').fill('سارة');
  await form.getByTestId('group-member-option').filter({ hasText: 'سارة العتيبي' }).click();
  await form.getByTestId('group-users-search').fill('');
  await form.getByTestId('group-role-option').filter({ hasText: 'منسقو القضايا' }).click();
  assert.match(await form.innerText(), /Selected 2/);
  await form.getByTestId('group-form-submit').click();
  await owner.page.getByText('chat group created successfully!').waitFor();
  await form.waitFor({ state: 'detached' });
  const group = await groupNamed(owner.page, 'Appeals team');
  assert.equal(group.is_public, false);

  // Live for the member, with no reload.
  await rowOf(member.page, group.id).waitFor();
  // A public group made afterwards reaches the outsider; by then the private one would have too.
  await api(owner.page, '/chats', { method: 'POST', body: { name: 'Everyone after', is_public: true, participant_ids: [], role_ids: [], is_group: true } });
  const marker = await groupNamed(owner.page, 'Everyone after');
  await rowOf(outsider.page, marker.id).waitFor();
  assert.equal(await rowOf(outsider.page, group.id).count(), 0);
  const refused = await api(outsider.page, `/chats/${group.id}`);
  assert.equal(refused.status, false);

  // The owner removes the member from the participants panel.
  await openConversation(server, owner.page, group.id, 'groups');
  await owner.page.getByTestId('members-toggle').click();
  const panel = owner.page.getByTestId('details-panel');
  await panel.waitFor();
  const saraRow = panel.locator(`[data-testid="details-member"][data-member-id="${sara.member_id}"]`);
  await saraRow.hover();
  await saraRow.getByTestId('details-remove').click();
  await owner.page.getByText('Chat participants updated successfully!').waitFor();
  await rowOf(member.page, group.id).waitFor({ state: 'detached' });
  await saraRow.waitFor({ state: 'detached' });
  assert.equal((await api(member.page, `/chats/${group.id}`)).status, false);
});

/** A group both the viewer and the member belong to. */
async function sharedGroup(page, memberId) {
  const chat = (await api(page, '/chats?type=team')).data.find((entry) => (entry.participants ?? []).some((p) => String(p.workspace_member?.id) === String(memberId)));
  assert.ok(chat, 'the demo has a group of both');
  return chat;
}

/** A message written by `email` through the platform's own path: sign-in, then the realtime send. */
async function writeAs(server, email, chatId, content) {
  const member = await apiSignIn(server.origin, email, { workspaceType: 'legal' });
  const socket = io(server.origin, { transports: ['websocket'], reconnection: false, auth: { 'x-workspace-id': String(member.workspaceId) }, extraHeaders: { cookie: member.cookie, origin: server.origin } });
  try {
    await new Promise((resolve, reject) => {
      socket.once('connect', resolve);
      socket.once('connect_error', reject);
    });
    const ack = await socket.timeout(5000).emitWithAck('chat:message:send', { chatId, content: `<p>${content}</p>`, attachmentsIds: [], tempMessageId: `temp_${Date.now()}`, mentionedWorkspaceMembers: [], mentionedRoleIds: [], mentionEveryone: false });
    assert.equal(ack.ok, true);
  } finally {
    socket.close();
  }
}

test('chat roles: a new role with a colour, assigned and moved to the top, colours the member in another member\'s timeline', async ({ server }) => {
  // The owner administers the roles; Noura watches Sara's name in a group they share.
  const admin = await memberAtChat(server, OWNER);
  const viewer = await memberAtChat(server, NOURA);
  const sara = (await api(viewer.page, '/team/lookup')).data.find((entry) => entry.name === 'سارة العتيبي');
  const sara_id = sara.id;
  const chat = await sharedGroup(viewer.page, sara_id);
  await openConversation(server, viewer.page, chat.id, 'groups');
  // Sara writes now (over her own realtime connection), so her name heads the newest row.
  const text = `Role colour check ${Date.now()}`;
  await writeAs(server, MEMBER, chat.id, text);
  const name = viewer.page.locator('[data-testid="timeline-message"]').filter({ hasText: text }).getByText('سارة العتيبي', { exact: true });
  await name.waitFor();
  assert.notEqual(await name.getAttribute('data-role-color'), '#e62e62');

  await toGroups(admin.page);
  await admin.page.getByTestId('list-title-menu').click();
  await admin.page.getByRole('menuitem', { name: 'Chat Settings' }).click();
  const settings = admin.page.getByTestId('chat-settings');
  await settings.getByTestId('roles-page').waitFor();
  const count = await settings.getByTestId('role-row').count();
  await settings.getByTestId('role-create').click();
  await settings.getByTestId('role-name-input').fill('Senior partners');
  await settings.locator('[data-testid="role-colour-preset"][data-colour="#e62e62"]').click();
  await settings.getByTestId('role-tab-permissions').click();
  await settings.getByTestId('permission-manage_threads').click();
  await settings.getByTestId('role-tab-members').click();
  await settings.getByTestId('role-add-members').click();
  await settings.getByTestId('role-add-option').filter({ hasText: 'سارة العتيبي' }).click();
  await settings.getByTestId('role-add-confirm').click();
  await settings.getByTestId('role-member').filter({ hasText: 'سارة العتيبي' }).waitFor();
  await settings.getByTestId('unsaved-save').click();
  await admin.page.getByText('Role added successfully!').waitFor();
  await settings.getByTestId('roles-back').click();
  const rows = settings.getByTestId('role-row');
  await waitUntil('the new role in the list', async () => (await rows.count()) === count + 1);
  assert.equal(await rows.last().getByTestId('role-name').innerText(), 'Senior partners');

  // Below another role its colour does not show yet; dragged to the top it does. The keyboard
  // drag is the one a screen-reader user has too.
  const handle = rows.last().getByTestId('role-drag');
  await handle.focus();
  const settled = () => admin.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await admin.page.keyboard.press('Space');
  await settled();
  for (let i = 0; i < count; i += 1) {
    await admin.page.keyboard.press('ArrowUp');
    await settled();
  }
  await admin.page.keyboard.press('Space');
  await settings.getByTestId('unsaved-bar').waitFor();
  assert.equal(await rows.first().getByTestId('role-name').innerText(), 'Senior partners');
  await shot(admin.page, 'groups-roles-unsaved-en');
  await settings.getByTestId('unsaved-save').click();
  await admin.page.getByText('Role edited successfully!').waitFor();
  await settings.getByTestId('unsaved-bar').waitFor({ state: 'detached' });
  const order = (await api(admin.page, '/role-system-chats')).data;
  assert.equal(order[0].name, 'Senior partners');
  assert.deepEqual(order.map((role) => role.order), order.map((_role, index) => index));

  await waitUntil("the member's name in the role's colour", async () => (await name.getAttribute('data-role-color')) === '#e62e62');
  assert.equal(await name.evaluate((element) => getComputedStyle(element).color), 'rgb(230, 46, 98)');
});

test('invitations: from the member picker, Quick Invite reaches the outbox and its link leads to the first-password view', async ({ server }) => {
  const owner = await memberAtChat(server, OWNER);
  await api(owner.page, '/chats', { method: 'POST', body: { name: 'Invite from here', is_public: false, participant_ids: [], role_ids: [], is_group: true } });
  const group = await groupNamed(owner.page, 'Invite from here');
  await openConversation(server, owner.page, group.id, 'groups');
  await owner.page.getByTestId('members-toggle').click();
  await owner.page.getByTestId('details-add').click();
  const picker = owner.page.getByTestId('add-members-dialog');
  await picker.waitFor();
  await picker.getByTestId('invite-user-link').click();
  const invite = owner.page.getByTestId('invite-dialog');
  await invite.waitFor();
  const emails = invite.getByTestId('invite-email');
  assert.equal(await emails.count(), 3);
  // A bad address is caught before anything is sent.
  await emails.nth(0).fill('not-an-address');
  await invite.getByTestId('invite-send').click();
  await invite.getByText('Invalid email').waitFor();
  const email = `invited.${Date.now()}@example.com`;
  await emails.nth(0).fill(email);
  await waitUntil('the first role chosen', async () => (await invite.getByTestId('invite-role').nth(0).inputValue()) !== '');
  await invite.getByTestId('invite-send').click();
  await owner.page.getByText('Users invited successfully!').waitFor();
  await invite.waitFor({ state: 'detached' });

  const mail = await waitForMail(server, email);
  const { page } = await openPage(server, { lang: 'en', path: new URL(mail.link).pathname + new URL(mail.link).search });
  await waitUntil('the first-password view', async () => page.url().includes('/auth/create-password'));
});
