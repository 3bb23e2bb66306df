// The Notifications tab of the settings dialog: mirrored in Arabic, the member's choice kept on
// the device across a reload. (The desktop-notification switch exists only in the desktop window;
// the desktop suite shows it.)
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { assert, test } from '../lib/harness.mjs';
import { MEMBER } from '../lib/app.mjs';
import { memberAtChat, waitUntil } from './chat-steps.mjs';

const SHOTS = process.env.KELVORA_E2E_SHOTS ?? join(tmpdir(), 'kelvora-e2e-shots');

async function openNotificationsTab(page) {
  await page.getByTestId('open-settings').click();
  await page.getByTestId('settings-dialog').waitFor();
  await page.getByTestId('settings-tab-notifications').click();
  await page.getByTestId('settings-notifications').waitFor();
}

for (const [lang, header, label, dir] of [
  ['en', 'App Settings', 'Message sound', 'ltr'],
  ['ar', 'إعدادات التطبيق', 'صوت الرسائل', 'rtl'],
]) {
  test(`notification settings (${lang}): the sound switch turns off, stays off after a reload, and its knob follows the direction`, async ({ server }) => {
    const { page } = await memberAtChat(server, MEMBER, { lang });
    await openNotificationsTab(page);
    assert.equal(await page.getByTestId('settings-section-header').innerText(), header);
    const sound = page.getByTestId('notifications-sound');
    assert.equal(await page.getByRole('switch', { name: label }).count(), 1, 'the switch is named by its label');
    assert.equal(await page.getByTestId('notifications-enabled').count(), 0, 'no desktop switch in a browser');
    assert.equal(await sound.getAttribute('aria-checked'), 'true');
    mkdirSync(SHOTS, { recursive: true });
    await page.getByTestId('settings-dialog').screenshot({ path: join(SHOTS, `notification-settings-${lang}.png`) });

    // Keyboard: the switch is a button, Space flips it.
    await sound.focus();
    await page.keyboard.press('Space');
    assert.equal(await sound.getAttribute('aria-checked'), 'false');
    assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('desktop-notifications'))), { enabled: true, sound: false });
    // The knob sits at the start side when off: left in English, right in Arabic.
    // It slides there, so it is read once it has arrived.
    let seen = '';
    const knobAtStart = async () => {
      const track = await sound.boundingBox();
      const knob = await sound.locator('span').boundingBox();
      seen = `knob at ${knob.x - track.x} of ${track.width} (${dir})`;
      const offset = knob.x - track.x;
      return dir === 'ltr' ? offset <= 3 : offset >= track.width - knob.width - 3;
    };
    await waitUntil(`the knob at the start side (${dir})`, knobAtStart, 5_000).catch(() => assert.fail(seen));

    await page.reload();
    await page.getByTestId('chat-view').waitFor();
    await openNotificationsTab(page);
    assert.equal(await page.getByTestId('notifications-sound').getAttribute('aria-checked'), 'false', 'the choice survives a reload');
  });
}
