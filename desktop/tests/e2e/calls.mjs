// A task call in the real window: a member joins the task thread's call from Chromium (fake
// camera and microphone) through the devserver and the development media service; the window
// shows that member in the call button's popover and then joins. Where the window's web engine
// has WebRTC the two see each other in the call and the window's microphone reaches Chromium;
// where it has none (Debian's WebKitGTK is built without it) the window says so clearly and the
// call goes on without it. Screenshots in English and Arabic either way.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PORT, portTaken, present, screenshot, signIn, startDevserver, switchLanguage, textOf } from './platform.mjs';
import { freePort, newSession, startDriver, waitFor } from './webdriver.mjs';

const NAME = 'a task call: the window sees who joined from Chromium, and joins as far as its web engine allows';
const FRONTEND = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../frontend');
// The client compiled into the host talks to this address; Chromium loads the same client from it.
const SERVICE = `http://localhost:${PORT}`;
const CASE = 'قضية شركة النور ضد مؤسسة الأفق';
const TASK_THREAD = 'إعداد مذكرة الدفاع';
const MEDIA_FLAGS = ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream', '--autoplay-policy=no-user-gesture-required'];
const NO_WEBRTC = {
  en: "Calls aren't available in this window: its web engine has no WebRTC.",
  ar: 'المكالمات غير متاحة في هذه النافذة: محرّك الويب فيها لا يدعم WebRTC.',
};

/** What the window's engine offers a call: WebRTC, and what asking for a microphone gives. */
async function engineMedia(session) {
  return session.executeAsync(`const done = arguments[0];
    const webrtc = typeof RTCPeerConnection !== 'undefined';
    if (!navigator.mediaDevices?.getUserMedia) return done({ webrtc, microphone: 'no getUserMedia' });
    Promise.all([
      navigator.mediaDevices.enumerateDevices().then((list) => list.length, () => -1),
      navigator.mediaDevices.getUserMedia({ audio: true }).then(
        (stream) => { const labels = stream.getTracks().map((t) => t.kind + ':' + t.label); stream.getTracks().forEach((t) => t.stop()); return 'track ' + labels.join(','); },
        (e) => e.name + ': ' + e.message),
    ]).then(([devices, microphone]) => done({ webrtc, devices, microphone }));`);
}

/** The window at the task thread of the case. */
async function openTaskThread(session, cases, memo) {
  const origin = await session.execute('return location.origin');
  await session.navigate(`${origin}/w/aladala-law/chat?chatId=${cases.id}&chatType=cases`);
  await waitFor('the thread row', () => present(session, `[data-testid="thread-row"][data-id="${memo.id}"]`), 60000, 200);
  await session.click(await session.find(`[data-testid="thread-row"][data-id="${memo.id}"]`));
  await waitFor('the thread pane', () => present(session, `[data-testid="thread-pane"][data-conversation-id="${memo.id}"]`), 20000, 200);
}

/** The names in the window's call popover, once it lists someone. */
async function popoverNames(session) {
  await waitFor('the call pill in the thread header', () => present(session, '[data-testid="thread-header"] [data-testid="call-pill"]'), 20000, 200);
  await session.click(await session.find('[data-testid="thread-header"] [data-testid="call-pill"]'));
  await waitFor('the popover', () => present(session, '[data-testid="call-popover"] [data-testid="call-popover-participant"]'), 10000, 100);
  return session.execute('return [...document.querySelectorAll(\'[data-testid="call-popover-participant"]\')].map((el) => el.textContent.trim())');
}

export async function desktopCall({ exe, buildDir, work, artifacts, origin, check, skip, ourProcesses }) {
  const devserverExe = path.join(buildDir, 'devserver', 'kelvora-devserver');
  const dist = fs.readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8').match(/^KELVORA_FRONTEND_DIST:PATH=(.*)$/m)?.[1];
  if (!fs.existsSync(devserverExe)) return skip(NAME, `${devserverExe} is not built`);
  if (!dist || !fs.existsSync(path.join(dist, 'index.html'))) return skip(NAME, 'the client compiled into the host was not found');
  if (await portTaken(PORT)) return skip(NAME, `port ${PORT} is in use; the compiled-in client can only reach a devserver there`);
  let chromium;
  let media;
  let steps;
  try {
    chromium = await import(path.join(FRONTEND, 'e2e/lib/browser.mjs'));
    media = await import(path.join(FRONTEND, 'e2e/lib/mediaService.mjs'));
    steps = { ...(await import(path.join(FRONTEND, 'e2e/lib/app.mjs'))), ...(await import(path.join(FRONTEND, 'e2e/tests/chat-steps.mjs'))) };
  } catch (error) {
    return skip(NAME, `the browser test tools are not installed (${error.message})`);
  }
  if (!fs.existsSync(chromium.CHROMIUM)) return skip(NAME, `no Chromium at ${chromium.CHROMIUM}`);
  if (!media.mediaServiceAvailable()) return skip(NAME, 'the development media service is not installed');

  await check(NAME, async () => {
    const service = await media.startMediaService({ port: await freePort(), webhookUrl: `${SERVICE}/__media/webhook` });
    let devserver;
    let browser;
    let driver;
    let session;
    try {
      devserver = await startDevserver(devserverExe, fs.mkdtempSync(path.join(work, 'devserver-call-')), origin, ['--media-url', service.url, '--client-dir', dist]);

      // The other member, in Chromium, starts the task's call and is connected.
      browser = await chromium.launchBrowser({ lang: 'en', extraArgs: MEDIA_FLAGS });
      await browser.context.grantPermissions(['microphone', 'camera'], { origin: SERVICE });
      const page = await browser.context.newPage();
      page.setDefaultTimeout(30_000);
      await page.goto(`${SERVICE}/auth/login`);
      await steps.signInNewDevice({ origin: SERVICE }, page, steps.MEMBER);
      await steps.chooseWorkspace(page, steps.LEGAL_DOMAIN);
      const cases = (await steps.api(page, '/chats?type=case')).data.find((c) => c.name === CASE);
      const memo = (await steps.api(page, `/threads?chat_id=${cases.id}`)).data.find((t) => t.name === TASK_THREAD);
      const member = (await steps.api(page, '/profile/my-info')).data;
      await page.goto(`${SERVICE}/w/${steps.LEGAL_DOMAIN}/chat?chatId=${cases.id}&chatType=cases`);
      await page.locator(`[data-testid="thread-row"][data-id="${memo.id}"]`).click();
      await page.getByTestId('call-button').click();
      await page.locator(`[data-testid="call-window"] [data-identity="member-${member.member_id}"]`).first().waitFor();
      const active = (await steps.api(page, `/video-chat/sessions/chat/${cases.id}/active`)).data;
      const named = active.participants.find((p) => p.livekit_participant_identity === `member-${member.member_id}`);
      const expectedName = named?.display_name || named?.workspaceMember?.name;
      if (!expectedName) throw new Error(`the active session does not name the member: ${JSON.stringify(active)}`);

      // The window signs in as the owner and opens the same task thread.
      driver = await startDriver({ ...process.env, APPDATA: path.join(work, 'appdata-call') });
      session = await newSession(driver, exe, ['--automation']);
      const domain = await signIn(session);
      if (domain !== steps.LEGAL_DOMAIN) throw new Error(`the window chose ${domain}, not the legal office`);
      const engine = await engineMedia(session);
      console.log(`# the window's engine: WebRTC ${engine.webrtc ? 'present' : 'missing (no RTCPeerConnection)'}; ${engine.devices} media devices; asking for a microphone gives ${engine.microphone}`);

      for (const lang of ['en', 'ar']) {
        if (lang === 'ar') await switchLanguage(session, 'ar');
        else if ((await session.execute('return document.documentElement.lang')) !== 'en') await switchLanguage(session, 'en');
        await openTaskThread(session, cases, memo);
        const names = await popoverNames(session);
        if (names.length !== 1 || !names[0].includes(expectedName)) throw new Error(`the window's popover lists ${JSON.stringify(names)}, expected only ${expectedName}`);
        await screenshot(artifacts, `desktop-call-popover-${lang}.png`, session);
        await session.click(await session.find('[data-testid="call-join"]'));

        if (!engine.webrtc) {
          // No RTCPeerConnection: nothing could carry the window's audio, so it does not join.
          await waitFor('the no-WebRTC notice', () => session.execute('return document.body.textContent.includes(arguments[0])', [NO_WEBRTC[lang]]), 10000, 100);
          if (await present(session, '[data-testid="call-window"]')) throw new Error('a call window opened without WebRTC');
          const join = await textOf(session, '[data-testid="call-join"]');
          await screenshot(artifacts, `desktop-call-no-webrtc-${lang}.png`, session);
          // The call goes on in Chromium with its one member; the platform never counted the window in.
          const after = (await steps.api(page, `/video-chat/sessions/chat/${cases.id}/active`)).data;
          const activeIds = after.participants.filter((p) => p.is_active).map((p) => p.livekit_participant_identity);
          if (activeIds.length !== 1 || activeIds[0] !== `member-${member.member_id}`) throw new Error(`active participants ${JSON.stringify(activeIds)}`);
          if (!(await page.getByTestId('call-window').isVisible())) throw new Error('the Chromium member lost the call');
          console.log(`# ${lang}: the popover listed ${JSON.stringify(names)}; join showed the notice; the join button still reads ${JSON.stringify(join)}`);
          await session.execute("document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))");
          continue;
        }

        // With WebRTC: both are in the call and see each other; the window's microphone is heard.
        const owner = await session.execute("return String(JSON.parse(localStorage.getItem('workspace')).member_id ?? '')");
        await waitFor('the window in the call', () => present(session, `[data-testid="call-window"] [data-identity="member-${member.member_id}"]`), 30000, 200);
        await page.locator(`[data-testid="call-window"] [data-identity="member-${owner}"]`).first().waitFor();
        await session.click(await session.find('[data-testid="call-mic"]'));
        await page.locator(`[data-testid="call-window"] [data-identity="member-${owner}"] [data-testid="badge-speaking"]`).first().waitFor({ timeout: 30_000 });
        await screenshot(artifacts, `desktop-call-window-${lang}.png`, session);
        await session.click(await session.find('[data-testid="call-end"]'));
        await waitFor('the window out of the call', async () => !(await present(session, '[data-testid="call-window"]')), 15000, 200);
      }
    } catch (error) {
      if (session) await screenshot(artifacts, 'desktop-call-failed.png', session).catch(() => {});
      throw new Error(`${error.message}\n# devserver output:\n${devserver?.output().slice(-1500) ?? ''}\n# media service:\n${service.log().slice(-800)}`);
    } finally {
      if (session) await session.close().catch(() => {});
      if (driver) await driver.stop();
      for (const pid of ourProcesses()) process.kill(Number(pid), 'SIGTERM');
      await waitFor('the host to exit', () => ourProcesses().length === 0, 10000).catch(() => {});
      await browser?.close();
      await devserver?.stop();
      await service.stop();
    }
  });
}
