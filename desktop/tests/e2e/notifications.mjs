// Desktop alerts in the real window against the real devserver: while another program has the
// focus, a private message becomes one desktop notification (sender, preview) through the
// desktop's notification service, the window asks for attention, and a click on the popup
// raises the window at the conversation; with the window in front nothing is shown. An SMS of
// the office's phone and a contact's channel message are announced the same way.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { API, PORT, portTaken, present, signIn, startDevserver } from './platform.mjs';
import { newSession, startDriver, waitFor } from './webdriver.mjs';

const NAME = 'a private message while the window is in the background shows one desktop notification; a click opens it';

/** The X window of the host: its id and title (which carries the unread total). */
function hostWindow() {
  const tree = execFileSync('xwininfo', ['-root', '-tree']).toString();
  const line = tree.split('\n').find((l) => /Kelvora Chat/.test(l) && /0x[0-9a-f]+/.test(l));
  if (!line) throw new Error(`no Kelvora Chat window in:\n${tree}`);
  return { id: line.match(/0x[0-9a-f]+/)[0], title: line.match(/"(.*)"/)?.[1] ?? '' };
}

const wantsAttention = () => execFileSync('xprop', ['-id', hostWindow().id, 'WM_HINTS']).toString().includes('urgency hint bit is set');

async function notificationService(binary) {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const address = await new Promise((resolve) => readline.createInterface({ input: bus.stdout }).once('line', (line) => resolve(line.trim())));
  const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: address };
  const service = spawn(binary, [], { env, stdio: ['pipe', 'pipe', 'inherit'] });
  const events = [];
  readline.createInterface({ input: service.stdout }).on('line', (line) => events.push(JSON.parse(line)));
  await waitFor('the notification service', () => events.some((e) => e.event === 'ready'));
  return {
    env,
    events,
    send: (line) => service.stdin.write(`${line}\n`),
    stop() {
      service.stdin.end();
      service.kill();
      bus.kill();
    },
  };
}

/** A message of another member in a private conversation of the signed-in member, as the server broadcasts it. */
async function incomingPrivateMessage(session, text) {
  const answer = await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const workspace = JSON.parse(localStorage.getItem('workspace'));
     fetch(arguments[0] + '/v2/chats', { credentials: 'include', headers: { 'x-workspace-id': String(workspace.id) } })
       .then((r) => r.json()).then((e) => done({ workspace: workspace.id, chats: e.data }), (e) => done({ error: String(e) }));`,
    [`http://localhost:${PORT}`], // the client's own service address, where its sign-in cookie lives
  );
  if (!answer.chats) throw new Error(`no conversation list: ${JSON.stringify(answer)}`);
  const chats = Array.isArray(answer.chats) ? answer.chats : answer.chats.data ?? [];
  const chat = chats.find((c) => !c.is_group && c.participants?.length === 2);
  if (!chat) throw new Error('the owner has no private conversation');
  const me = await session.execute("return String(JSON.parse(localStorage.getItem('workspace')).member_id ?? JSON.parse(localStorage.getItem('workspace')).id)");
  const other = chat.participants.map((p) => p.workspace_member).find((m) => m.id !== me) ?? chat.participants[0].workspace_member;
  const id = String(900000 + Math.floor(Math.random() * 99999));
  const payload = {
    chatId: chat.id,
    isGroup: false,
    caseId: '',
    message: { id, chat_id: chat.id, sender_id: other.id, sender: { id: other.id, name: other.user.name }, content: `<p>${text}</p>`, message_type: 'text', created_at: new Date().toISOString(), attachments: [], reacts: [], receipts: [] },
  };
  return { chat, other, id, emit: () => fetch(`${API}/__dev/emit`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ workspaceId: answer.workspace, event: 'chat:message:new', payload }) }) };
}

export async function desktopNotifications({ exe, buildDir, work, artifacts, origin, check, skip, ourProcesses }) {
  const devserverExe = path.join(buildDir, 'devserver', 'kelvora-devserver');
  const serviceExe = path.join(buildDir, 'desktop', 'tests', 'kelvora-test-notifications');
  if (!fs.existsSync(devserverExe)) return skip(NAME, `${devserverExe} is not built`);
  if (!fs.existsSync(serviceExe)) return skip(NAME, `${serviceExe} is not built`);
  if (await portTaken(PORT)) return skip(NAME, `port ${PORT} is in use; the compiled-in client can only reach a devserver there`);

  await check(NAME, async () => {
    const devserver = await startDevserver(devserverExe, fs.mkdtempSync(path.join(work, 'devserver-')), origin);
    const service = await notificationService(serviceExe);
    const driver = await startDriver({ ...service.env, APPDATA: path.join(work, 'appdata-notifications') });
    let session;
    try {
      session = await newSession(driver, exe, ['--automation']);
      const domain = await signIn(session);
      await waitFor('the realtime connection', () => present(session, '[data-testid="realtime-state"] .bg-emerald-500'), 20000);
      const shown = () => service.events.filter((e) => e.event === 'notify');

      // In front: the message arrives (the list shows it) and nothing reaches the desktop.
      const first = await incomingPrivateMessage(session, 'first while in front');
      await waitFor('the window to have focus', () => session.execute('return document.hasFocus()'), 10000);
      await first.emit();
      await waitFor('the first message in the list', () => session.execute("return document.body.textContent.includes('first while in front')"), 10000);

      // Another program takes the focus; the next message is announced.
      service.send('focus');
      await waitFor('the window to lose focus', async () => !(await session.execute('return document.hasFocus()')), 10000);
      const second = await incomingPrivateMessage(session, 'الجلسة تأجلت إلى الاثنين &amp; نراجع المذكرة');
      await second.emit();
      const note = await waitFor('a desktop notification', () => shown()[0], 20000).catch(async (error) => {
        const page = await session.execute('return [document.hasFocus(), Notification.permission, document.title]');
        throw new Error(`${error.message}; desktop saw ${JSON.stringify(service.events)}; page [focus, permission, title] ${JSON.stringify(page)}`);
      });
      if (shown().length !== 1) throw new Error(`expected one notification, got ${JSON.stringify(shown())}`);
      if (note.summary !== second.other.user.name) throw new Error(`title ${JSON.stringify(note.summary)} is not the sender ${second.other.user.name}`);
      if (!note.body.includes('الجلسة تأجلت إلى الاثنين & نراجع المذكرة')) throw new Error(`body ${JSON.stringify(note.body)} lacks the plain-text preview`);
      if (shown().some((n) => n.body.includes('first while in front'))) throw new Error('the message that came while in front was announced');
      execFileSync('import', ['-window', 'root', path.join(artifacts, 'desktop-notification-background.png')]);
      if (!wantsAttention()) throw new Error('the background window does not ask for attention');
      if (!/^\(\d+\) /.test(hostWindow().title)) throw new Error(`the window title ${JSON.stringify(hostWindow().title)} has no unread total`);

      service.send(`click ${note.id}`);
      await waitFor('the window in front again', () => session.execute('return document.hasFocus()'), 10000);
      const where = await waitFor('the conversation open in the window', async () => {
        const [address, pane, title] = await session.execute(
          "const pane = document.querySelector('[data-testid=\"conversation-pane\"]'); const title = document.querySelector('[data-testid=\"pane-title\"]');" +
            "return [location.pathname + '?' + location.search.slice(1), pane && pane.getAttribute('data-conversation-id'), title && title.textContent.trim()];",
        );
        return pane === String(second.chat.id) && title === second.other.user.name ? address : undefined;
      }, 10000);
      if (!where.startsWith(`/w/${domain}/chat?`)) throw new Error(`the conversation opened at ${where}`);
      if (!service.events.some((e) => e.event === 'closed' && e.id === note.id)) {
        await waitFor('the clicked notification closed', () => service.events.some((e) => e.event === 'closed' && e.id === note.id), 5000);
      }
      console.log(`# notification "${note.summary}" opened ${where}`);
      if (wantsAttention()) throw new Error('the window still asks for attention once in front');
      // The web view paints through WebDriver's screenshot; a capture of the X screen may lag behind it.
      fs.writeFileSync(path.join(artifacts, 'desktop-notification-clicked.png'), Buffer.from(await session.screenshot(), 'base64'));

      // The member's switches, in the window's language and in the other one.
      for (const lang of ['ar', 'en']) {
        if (lang === 'en') {
          await session.execute("document.cookie = 'locale=en; path=/; max-age=31536000'; localStorage.setItem('i18nextLng', 'en'); location.reload();");
          await waitFor('the chat view in English', () => session.execute("return document.documentElement.lang === 'en' && document.querySelector('[data-testid=\"open-settings\"]') !== null"), 20000);
        }
        await session.click(await session.find('[data-testid="open-settings"]'));
        await waitFor('the settings dialog', () => present(session, '[data-testid="settings-tab-notifications"]'));
        await session.click(await session.find('[data-testid="settings-tab-notifications"]'));
        await waitFor('both switches', () => session.execute("return document.querySelectorAll('[data-testid=\"settings-notifications\"] [role=switch]').length === 2"));
        fs.writeFileSync(path.join(artifacts, `desktop-notification-settings-${lang}.png`), Buffer.from(await session.screenshot(), 'base64'));
        await session.execute("document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))");
      }
      // An SMS of the office's phone and a contact's message in a channel, again in the background.
      service.send('focus');
      await waitFor('the window to lose focus again', async () => !(await session.execute('return document.hasFocus()')), 10000);
      const announced = (text) => waitFor(`a notification of ${JSON.stringify(text)}`, () => shown().find((n) => n.body.includes(text)), 20000);
      const smsText = `رسالة من المحكمة ${Date.now()}`;
      const sms = await fetch(`${API}/__dev/sms/incoming`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ deviceId: 'demo-office-phone', from: '+966500000321', name: 'بوابة ناجز', message: smsText, category: 'TASK' }) });
      if (!sms.ok) throw new Error(`the SMS simulator answered ${sms.status}: ${await sms.text()}`);
      const smsNote = await announced(smsText);
      if (!smsNote.summary.startsWith('بوابة ناجز')) throw new Error(`the SMS notification's title ${JSON.stringify(smsNote.summary)} does not name the sender`);
      const channels = await session.executeAsync(
        `const done = arguments[arguments.length - 1];
         const workspace = JSON.parse(localStorage.getItem('workspace'));
         fetch(arguments[0] + '/v2/channels', { credentials: 'include', headers: { 'x-workspace-id': String(workspace.id) } })
           .then((r) => r.json()).then((e) => done(e.data), (e) => done({ error: String(e) }));`,
        [`http://localhost:${PORT}`],
      );
      const channel = Array.isArray(channels) ? channels.find((c) => c.status === 'connected') : undefined;
      if (!channel) throw new Error(`no connected channel in ${JSON.stringify(channels)}`);
      const channelText = `Is the contract ready? ${Date.now()}`;
      const contact = await fetch(`${API}/__dev/channels/contact-message`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ channelId: channel.id, contactId: 'tg:window-alert', contactName: 'Omar Contact', content: channelText }) });
      if (!contact.ok) throw new Error(`the channel simulator answered ${contact.status}: ${await contact.text()}`);
      const channelNote = await announced(channelText);
      if (!channelNote.summary.startsWith('Omar Contact')) throw new Error(`the channel notification's title ${JSON.stringify(channelNote.summary)} does not name the contact`);
      for (const text of [smsText, channelText]) {
        const count = shown().filter((n) => n.body.includes(text)).length;
        if (count !== 1) throw new Error(`${count} notifications of ${JSON.stringify(text)}`);
      }
      console.log(`# SMS notification "${smsNote.summary}", channel notification "${channelNote.summary}"`);
      // Its click opens the channel conversation in the inbox.
      const { data: delivered } = await contact.json();
      service.send(`click ${channelNote.id}`);
      await waitFor('the window in front after the channel notification', () => session.execute('return document.hasFocus()'), 10000);
      await waitFor('the channel conversation open', () => present(session, `[data-testid="channel-conversation"][data-id="${delivered.conversationId}"]`), 15000);
      fs.writeFileSync(path.join(artifacts, 'desktop-notification-channel-clicked.png'), Buffer.from(await session.screenshot(), 'base64'));

    } catch (error) {
      throw new Error(`${error.message}\n# devserver output:\n${devserver.output().slice(-1500)}`);
    } finally {
      if (session) await session.close().catch(() => {});
      await driver.stop();
      for (const pid of ourProcesses()) process.kill(Number(pid), 'SIGTERM');
      await waitFor('the host to exit', () => ourProcesses().length === 0, 10000).catch(() => {});
      service.stop();
      await devserver.stop();
    }
  });
}
