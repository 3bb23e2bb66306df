// Google sign-in from the real window as native apps do it: the host opens the system browser
// (here a script set through BROWSER, the setting every link uses) at the development platform's
// authorization page with PKCE and a loopback redirect; the code comes back to the host and the
// window signs in. A redirect carrying someone else's state is refused and the window stays on
// the sign-in view with the reason shown.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { API, OWNER, PORT, portTaken, present, screenshot, startDevserver, textOf, waitForPath } from './platform.mjs';
import { newSession, sleep, startDriver, waitFor } from './webdriver.mjs';

const NAME = 'Google sign-in from the window goes through the system browser and a loopback redirect; a foreign state is refused';
const here = path.dirname(fileURLToPath(import.meta.url));

const STATE_TEXT = { ar: 'الرد الوارد من المتصفح لا يخص عملية تسجيل الدخول هذه', en: 'The answer from the browser does not belong to this sign-in' };
const WAITING_TEXT = { ar: 'تابع في المتصفح', en: 'Continue in your browser' };

function browserLog(file) {
  return fs.existsSync(file) ? fs.readFileSync(file, 'utf8').trim().split('\n').filter(Boolean).map((line) => JSON.parse(line)) : [];
}

async function mails(email) {
  const envelope = await (await fetch(`${API}/__dev/outbox?email=${encodeURIComponent(email)}`)).json();
  return envelope.data ?? [];
}

export async function googleSignInFromWindow({ exe, buildDir, work, artifacts, origin, check, skip, ourProcesses }) {
  const devserverExe = path.join(buildDir, 'devserver', 'kelvora-devserver');
  if (!fs.existsSync(devserverExe)) return skip(NAME, `${devserverExe} is not built`);
  if (await portTaken(PORT)) return skip(NAME, `port ${PORT} is in use; the compiled-in client can only reach a devserver there`);

  await check(NAME, async () => {
    const folder = fs.mkdtempSync(path.join(work, 'google-'));
    const planFile = path.join(folder, 'plan.json');
    const log = path.join(folder, 'browser.log');
    const gate = path.join(folder, 'go');
    const plan = (over) => {
      fs.rmSync(gate, { force: true });
      fs.rmSync(log, { force: true });
      fs.writeFileSync(planFile, JSON.stringify({ email: OWNER, forgeState: false, gate, log, ...over }));
    };
    const devserver = await startDevserver(devserverExe, fs.mkdtempSync(path.join(folder, 'devserver-')), origin);
    const driver = await startDriver({ ...process.env, APPDATA: path.join(folder, 'appdata'), BROWSER: path.join(here, 'system-browser.mjs'), KELVORA_TEST_BROWSER_PLAN: planFile });
    let session;
    try {
      session = await newSession(driver, exe, ['--automation']);
      const language = () => session.execute('return document.documentElement.lang');
      const openSignIn = async (lang) => {
        await session.execute(`document.cookie = 'locale=${lang}; path=/; max-age=31536000'; localStorage.setItem('i18nextLng', '${lang}'); location.href = '/auth/login';`);
        await sleep(300); // the old document is still there for a moment after the assignment
        await waitForPath(session, /^\/auth\/login$/, 'the sign-in view');
        await waitFor('the Google button', async () => (await language()) === lang && present(session, '[data-testid="google-button"]:not([aria-disabled="true"])'), 30000, 200);
      };
      const startAndWait = async (lang) => {
        await session.click(await session.find('[data-testid="google-button"]'));
        await waitFor('the window to wait for the browser', () => present(session, '[data-testid="google-waiting"]'), 10000);
        const opened = await waitFor('the browser to be opened', () => browserLog(log).find((e) => e.event === 'opened'), 10000);
        if (opened.origin !== `http://localhost:${PORT}` || opened.path !== '/google-standin/authorize') throw new Error(`the browser was sent to ${opened.origin}${opened.path}`);
        if (!/^http:\/\/127\.0\.0\.1:\d+\/oauth2\/callback$/.test(opened.redirect) || opened.method !== 'S256') throw new Error(`redirect ${opened.redirect}, method ${opened.method}`);
        for (const name of ['client_id', 'state', 'code_challenge', 'scope']) if (!opened.params.includes(name)) throw new Error(`the authorization address lacks ${name}`);
        const waiting = await textOf(session, '[data-testid="google-waiting"]');
        if (!waiting.includes(WAITING_TEXT[lang])) throw new Error(`the waiting panel reads ${JSON.stringify(waiting)}`);
        await screenshot(artifacts, `desktop-google-waiting-${lang}.png`, session);
      };
      const finishInBrowser = () => {
        fs.writeFileSync(gate, '');
        return waitFor('the browser to reach the loopback address', () => browserLog(log).find((e) => e.event === 'redirected' || e.event === 'failed'), 15000);
      };

      await waitFor('the page', async () => (await session.execute('return document.readyState')) === 'complete', 30000);

      // A redirect whose state is not the one the window sent: refused on both sides.
      await openSignIn('ar');
      plan({ forgeState: true });
      await startAndWait('ar');
      const forged = await finishInBrowser();
      if (forged.event !== 'redirected' || forged.status !== 400 || !forged.page.includes('Sign-in could not be completed') || !forged.page.includes('تعذّر إكمال تسجيل الدخول')) {
        throw new Error(`the browser was shown ${JSON.stringify(forged)}`);
      }
      await waitFor('the reason on screen', async () => (await session.execute('return document.body.textContent')).includes(STATE_TEXT.ar), 10000);
      if (await present(session, '[data-testid="google-waiting"]')) throw new Error('the window still waits after the refusal');
      await screenshot(artifacts, 'desktop-google-refused-ar.png', session);
      await waitForPath(session, /^\/auth\/login$/, 'the sign-in view after the refusal');

      for (const lang of ['ar', 'en']) {
        if (lang === 'en') {
          // Signed out again, to sign in once more in English.
          await session.executeAsync(`const done = arguments[0]; fetch('http://localhost:${PORT}/v2/authentication/signout', { credentials: 'include' }).then(() => done(), () => done());`);
          await openSignIn('en');
        }
        plan({});
        await startAndWait(lang);
        const landed = await finishInBrowser();
        if (landed.event !== 'redirected' || landed.status !== 200 || !landed.page.includes('You may close this tab') || !landed.page.includes('يمكنك إغلاق هذه الصفحة')) {
          throw new Error(`the browser was shown ${JSON.stringify(landed)}`);
        }
        // A new device is confirmed by the e-mailed code, as after any sign-in.
        const where = await waitFor('the next view', async () => {
          const at = await session.execute('return location.pathname');
          return /^\/(auth\/verify-email|workspaces\/select-account)$/.test(at) ? at : undefined;
        }, 20000);
        if (where === '/auth/verify-email') {
          const mail = await waitFor('the e-mailed code', async () => (await mails(OWNER)).sort((a, b) => Number(b.id) - Number(a.id))[0], 10000);
          await waitFor('the code slots', () => present(session, '[data-testid="code-input"] input'));
          for (let index = 0; index < String(mail.code).length; index += 1) {
            await session.type(await session.find(`[data-testid="code-input"] input:nth-of-type(${index + 1})`), String(mail.code)[index]);
          }
        }
        await waitForPath(session, /^\/workspaces\/select-account$/, 'the workspace chooser');
        await waitFor('a workspace row', () => present(session, '[data-testid="workspace-row"]'), 20000, 200);
        console.log(`# Google sign-in (${lang}) passed through ${where}`);
        await screenshot(artifacts, `desktop-google-signed-in-${lang}.png`, session);
      }
    } catch (error) {
      throw new Error(`${error.message}\n# browser log: ${JSON.stringify(browserLog(log))}\n# devserver output:\n${devserver.output().slice(-1500)}`);
    } finally {
      if (session) await session.close().catch(() => {});
      await driver.stop();
      for (const pid of ourProcesses()) process.kill(Number(pid), 'SIGTERM');
      await waitFor('the host to exit', () => ourProcesses().length === 0, 10000).catch(() => {});
      await devserver.stop();
    }
  });
}
