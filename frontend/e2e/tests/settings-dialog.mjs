// The settings dialog's frame: its width follows the window, and the diagnostics section is there
// for members on the diagnostics list only.
import { assert, test } from '../lib/harness.mjs';
import { MEMBER, OWNER } from '../lib/app.mjs';
import { memberAtChat, waitUntil } from './chat-steps.mjs';

async function openSettings(page) {
  await page.getByTestId('open-settings').click();
  await page.getByTestId('settings-dialog').waitFor();
}

test('settings dialog: at least 80% of the window wide and 85% high, on a wide window too', async ({ server }) => {
  const { page } = await memberAtChat(server, MEMBER);
  for (const size of [{ width: 1280, height: 800 }, { width: 1920, height: 1080 }]) {
    await page.setViewportSize(size);
    await openSettings(page);
    const box = await page.getByTestId('settings-dialog').boundingBox();
    assert.ok(box.width >= size.width * 0.8 - 1, `${box.width} of ${size.width}`);
    assert.ok(Math.abs(box.height - size.height * 0.85) <= 1, `${box.height} of ${size.height}`);
    await page.keyboard.press('Escape');
    await page.getByTestId('settings-dialog').waitFor({ state: 'detached' });
  }
  // A member who is not on the list has no diagnostics section.
  await openSettings(page);
  assert.equal(await page.getByTestId('settings-tab-diagnostics').count(), 0);
});

async function reports(server) {
  return ((await (await fetch(`${server.origin}/__dev/error-reports`)).json()).data ?? []).map((row) => JSON.stringify(row.payload));
}

test('settings dialog: a listed member has the diagnostics section, and Send Error reaches the service', async ({ server }) => {
  const { page } = await memberAtChat(server, OWNER);
  await openSettings(page);
  const headers = await page.locator('[data-testid="settings-dialog"] p.uppercase').allInnerTexts();
  assert.deepEqual(headers.map((text) => text.toUpperCase()), ['USER SETTINGS', 'APP SETTINGS', 'SENTRY', 'ACCOUNT']);
  await page.getByTestId('settings-tab-diagnostics').click();
  assert.equal(await page.getByTestId('settings-section-header').innerText(), 'Sentry');
  const panel = page.getByTestId('settings-diagnostics');
  await panel.waitFor();
  assert.equal(await page.getByTestId('recording-toggle').innerText(), 'Start recording');
  await page.waitForFunction(() => {
    const carrier = window.__SENTRY__;
    return !!carrier?.[carrier.version]?.defaultCurrentScope?.getClient?.();
  });
  await page.getByTestId('send-test-error').click();
  await page.getByText(/^Error sent: Kelvora Chat diagnostics: a test error/).waitFor();
  await waitUntil('the test error at the ingest', async () => (await reports(server)).some((text) => text.includes('a test error for the error-report service')));
});
