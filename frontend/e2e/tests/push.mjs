// Push in the browser: messages delivered to the registered push worker through the browser's
// DevTools protocol, shown by the desktop's notification service (a stand-in on a private bus
// that records them and clicks them as a person would).
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chooseWorkspace, OWNER, signInNewDevice } from '../lib/app.mjs';
import { CHROMIUM, FLAGS } from '../lib/browser.mjs';
import { assert, skip, test } from '../lib/harness.mjs';
import { findNotificationService, startNotificationService } from '../lib/notificationService.mjs';

const SCOPE = '/firebase-cloud-messaging-push-scope';

/** A signed-in browser with notifications allowed whose client registered the push worker at the account choice. */
async function pushReadyBrowser(server) {
  const binary = findNotificationService();
  if (!binary) skip('the notification service stand-in is not built (target kelvora-test-notifications)');
  const notifications = await startNotificationService(binary);
  const profile = mkdtempSync(join(tmpdir(), 'kelvora-push-'));
  // A persistent context is the browser's own, so windows the worker opens show up in it.
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: [...FLAGS, '--lang=en'],
    locale: 'en',
    env: notifications.env,
    viewport: { width: 1280, height: 800 },
  });
  await context.grantPermissions(['notifications'], { origin: server.origin });
  const page = context.pages()[0] ?? (await context.newPage());
  page.setDefaultTimeout(15_000);
  await page.goto(`${server.origin}/auth/login`);
  await signInNewDevice(server, page, OWNER);
  const domain = await chooseWorkspace(page);
  const scope = await page.evaluate(async (path) => {
    for (;;) {
      const registration = await navigator.serviceWorker.getRegistration(path);
      if (registration?.active) return registration.scope;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }, SCOPE);
  assert.equal(scope, `${server.origin}${SCOPE}`, 'the account choice registers the worker at its scope');

  const cdp = await context.newCDPSession(page);
  const registrations = new Map();
  let seen;
  const known = new Promise((resolve) => (seen = resolve));
  cdp.on('ServiceWorker.workerRegistrationUpdated', ({ registrations: list }) => {
    for (const item of list) registrations.set(item.scopeURL, item.registrationId);
    if (registrations.has(scope)) seen();
  });
  await cdp.send('ServiceWorker.enable');
  await known;
  // The browser may stop an idle worker and start it again: always ask the current one.
  const worker = () => context.serviceWorkers().filter((w) => w.url().endsWith('/firebase-messaging-sw.js')).at(-1);

  return {
    page,
    domain,
    context,
    notifications,
    /** The worker's notifications as the browser lists them. */
    listed: () => worker().evaluate(async () => (await self.registration.getNotifications()).map((n) => ({ title: n.title, body: n.body, icon: n.icon, data: n.data }))),
    deliver: (payload) => cdp.send('ServiceWorker.deliverPushMessage', { origin: server.origin, registrationId: registrations.get(scope), data: JSON.stringify(payload) }),
    async close() {
      await context.close().catch(() => {});
      await notifications.stop();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Polls `probe` until it answers something; a condition, not a timed pause. */
async function until(probe, what, timeoutMs = 10_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/** The last notification with this title the desktop got. */
const onDesktop = (push, title) => until(() => push.notifications.notifications().filter((n) => n.summary === title).at(-1), `"${title}" on the desktop`);

/**
 * The worker's notification with this title as the desktop got it, once the browser also lists it.
 * The browser is asked only after the desktop has it: asked earlier, it takes the notification for
 * one no longer on screen and forgets it.
 */
async function shownByWorker(push, title) {
  await onDesktop(push, title);
  return until(async () => {
    const listed = await push.listed();
    if (listed.filter((n) => n.title === title).length !== 1) return undefined;
    return push.notifications.notifications().filter((n) => n.summary === title).at(-1);
  }, `the notification "${title}"`).catch(async (error) => {
    const all = await Promise.all(push.context.serviceWorkers().map((w) => w.evaluate(async () => [self.registration.scope, self.serviceWorker?.state, (await self.registration.getNotifications()).length]).catch((e) => String(e))));
    throw new Error(`${error.message}; listed ${JSON.stringify(await push.listed())}; workers ${JSON.stringify(all)}; desktop ${JSON.stringify(push.notifications.events)}`);
  });
}

const message = (title, body, deepLink) => ({
  from: '204618735522',
  fcmMessageId: `m-${title}`,
  notification: { title, body },
  ...(deepLink ? { data: { additional_data: JSON.stringify({ deepLink }) } } : {}),
});

test('push: a background message shows one notification with its title, body, icon and link; a click opens the link in a new window, "/" without one', async ({ server }) => {
  const push = await pushReadyBrowser(server);
  try {
    const link = `${server.origin}/w/${push.domain}/chat?chatId=1&chatType=chat`;
    // No window of the client is open: the message is a background one.
    await push.page.goto('about:blank');
    for (const [title, body, deepLink, url, opened] of [
      ['سارة حداد', 'تأجلت الجلسة إلى يوم الاثنين', link, link, link],
      ['Omar Nasser', 'No link in this one', undefined, '/', `${server.origin}/`],
    ]) {
      await push.deliver(message(title, body, deepLink));
      // The push SDK puts up the payload's own notification first; the worker's replaces it.
      const ours = await shownByWorker(push, title);
      const listed = await push.listed();
      assert.equal(listed.length, 1, `exactly one notification is listed: ${JSON.stringify(listed)}`);
      assert.deepEqual(listed[0].data, { url });
      assert.equal(listed[0].body, body);
      assert.match(listed[0].icon, /\/favicon\.svg$/);
      assert.match(ours.body, new RegExp(body));
      const newWindow = push.context.waitForEvent('page');
      push.notifications.click(ours.id);
      const page = await newWindow;
      await page.waitForLoadState('domcontentloaded');
      // The client may move on from there (a sign-in redirect); the first address is what the worker opened.
      assert.equal(await page.evaluate(() => performance.getEntriesByType('navigation')[0]?.name), opened, 'the window opens at the attached address');
      // The worker closes it once the window is open.
      await push.notifications.waitFor((e) => e.event === 'closed' && e.id === ours.id, 'the notification closed after its click');
      assert.deepEqual(await push.listed(), [], 'the click closes the notification');
      await page.close();
    }
  } finally {
    await push.close();
  }
});

test('push: a click focuses the open window whose address is exactly the link and opens none; a near miss opens one', async ({ server }) => {
  const push = await pushReadyBrowser(server);
  try {
    const link = `${server.origin}/auth/login?from=push`;
    const nearLink = `${link}&x=1`;
    await push.page.goto('about:blank');
    await push.deliver(message('Layla Odeh', 'Please review the draft', link));
    const exactNote = await onDesktop(push, 'Layla Odeh');
    await push.deliver(message('Karim Saleh', 'Signed copy attached', nearLink));
    const nearNote = await onDesktop(push, 'Karim Saleh');

    // One window of the client, exactly at the first link.
    const exact = await push.context.newPage();
    await exact.goto(link);
    const opened = [];
    push.context.on('page', (page) => opened.push(page));

    push.notifications.click(exactNote.id);
    // The worker closes it once the click is handled (a window focused or opened).
    await push.notifications.waitFor((e) => e.event === 'closed' && e.id === exactNote.id, 'the first notification closed');
    // So by the time the second one has opened its window the first would have opened one too, had
    // it not found the exact window.
    const nearWindow = push.context.waitForEvent('page');
    push.notifications.click(nearNote.id);
    const page = await nearWindow.catch(async (error) => {
      const workers = await Promise.all(push.context.serviceWorkers().map((w) => w.evaluate(async () => [self.registration.scope, (await self.clients.matchAll({ type: 'window', includeUncontrolled: true })).map((c) => c.url)]).catch((e) => String(e))));
      throw new Error(`${error.message}; pages ${JSON.stringify(push.context.pages().map((p) => p.url()))}; workers ${JSON.stringify(workers)}; desktop ${JSON.stringify(push.notifications.events)}`);
    });
    await page.waitForLoadState('domcontentloaded');
    assert.equal(await page.evaluate(() => performance.getEntriesByType('navigation')[0]?.name), nearLink);
    assert.equal(opened.length, 1, `only the near miss opened a window: ${opened.map((p) => p.url()).join(', ')}`);
  } finally {
    await push.close();
  }
});

test('push: a message while a window of the client is in front shows nothing (the realtime sound announces it)', async ({ server }) => {
  const push = await pushReadyBrowser(server);
  try {
    // The worker hands a foreground message to the window instead; wait for that hand-over.
    const handed = push.page.evaluate(
      () =>
        new Promise((resolve) => {
          navigator.serviceWorker.addEventListener('message', (event) => {
            if (event.data?.notification?.title === 'Hidden') resolve(true);
          });
        }),
    );
    await push.deliver(message('Hidden', 'not shown', undefined));
    assert.equal(await handed, true);
    assert.deepEqual(await push.listed(), []);
    // A message after the window went away is shown, so the service was listening all along.
    await push.page.goto('about:blank');
    await push.deliver(message('Shown', 'after', undefined));
    await onDesktop(push, 'Shown');
    assert.equal(push.notifications.notifications().filter((n) => n.summary === 'Hidden').length, 0, 'the foreground message never reached the desktop');
  } finally {
    await push.close();
  }
});
