// The update panel in the real window: signed in against the real devserver, the
// page's own user bar checks, offers, downloads, reports failures and installs.
import { API, portTaken, present, pressEscape, screenshot, signIn, startDevserver, switchLanguage, textOf } from '../e2e/platform.mjs';
import { newSession, startDriver, waitFor } from '../e2e/webdriver.mjs';

/** The error reports the devserver's ingest stored, as JSON text each. */
export async function errorReports() {
  const envelope = await (await fetch(`${API}/__dev/error-reports`)).json();
  return (envelope.data ?? []).map((row) => JSON.stringify(row.payload));
}

export async function openAppVersionTab(session) {
  if (!(await present(session, '[data-testid="settings-dialog"]'))) await session.click(await session.find('[data-testid="open-settings"]'));
  await waitFor('the settings dialog', () => present(session, '[data-testid="settings-tab-appversion"]'));
  await session.click(await session.find('[data-testid="settings-tab-appversion"]'));
  await waitFor('the App Version tab', () => present(session, '[data-testid="app-version-tab"]'));
}

export async function closeSettings(session) {
  await pressEscape(session);
  await waitFor('the settings dialog to close', async () => !(await present(session, '[data-testid="settings-dialog"]')));
}

/** Keeps every text the banner and the tab's status line show, in the page, for reading later. */
export async function recordPanelTexts(session) {
  await session.execute(`
    window.__panelTexts = [];
    const note = () => {
      for (const css of ['[data-testid="update-banner"]', '[data-testid="app-version-status"]']) {
        const el = document.querySelector(css);
        const text = el && el.textContent.replace(/\\s+/g, ' ').trim();
        if (text && window.__panelTexts[window.__panelTexts.length - 1] !== text) window.__panelTexts.push(text);
      }
    };
    new MutationObserver(note).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });`);
}

export { newSession, portTaken, present, screenshot, signIn, startDevserver, startDriver, switchLanguage, textOf };
