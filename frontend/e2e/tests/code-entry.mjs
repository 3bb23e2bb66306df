// The e-mailed code: however it is entered, it is checked once; after a resend, the newest code
// signs in even across a reload of the verification view.
import { assert, test } from '../lib/harness.mjs';
import { fillLogin, DEMO_PASSWORD, latestMailId, MEMBER, openPage, OWNER, typeCode, waitForMail } from '../lib/app.mjs';

const CHECK_PATH = '/v2/authentication/verify-verification-token';

/** Signs in on a fresh device and stops on the verification view; answers the mailed code. */
async function atVerification(server, email, lang = 'en') {
  const opened = await openPage(server, { lang, path: '/auth/login' });
  const checks = [];
  opened.page.on('request', (request) => {
    if (request.method() === 'POST' && new URL(request.url()).pathname === CHECK_PATH) checks.push(request.postDataJSON());
  });
  const before = await latestMailId(server, email);
  await fillLogin(opened.page, email, DEMO_PASSWORD);
  await opened.page.waitForURL(/\/auth\/verify-email\?/);
  const mail = await waitForMail(server, email, before);
  await opened.page.getByTestId('code-input').waitFor();
  return { ...opened, checks, code: String(mail.code) };
}

const slot = (page, index) => page.locator('[data-testid="code-input"] input').nth(index);

const ways = [
  ['typed', async (page, code) => typeCode(page, code)],
  // Autofill writes the whole code into one slot in a single input event.
  ['autofilled into the third slot', async (page, code) => slot(page, 2).fill(code)],
  ['pasted into the fifth slot', async (page, code) => {
    await slot(page, 4).evaluate((input, text) => {
      input.focus();
      const data = new DataTransfer();
      data.setData('text/plain', ` ${text} `);
      input.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, code);
  }],
];

for (const [way, enter] of ways) {
  test(`code entry: six characters ${way} fill the slots in order and are checked once`, async ({ server }) => {
    const { page, checks, code } = await atVerification(server, OWNER);
    await enter(page, code);
    await page.waitForURL(/\/workspaces\/select-account$/);
    assert.equal(checks.length, 1, `one code check, not ${checks.length}`);
    assert.equal(checks[0].code, code);
  });
}

test('code entry: after a resend and a reload, the newest code signs in and the superseded one is refused as expired', async ({ server }) => {
  const { page, code: first } = await atVerification(server, MEMBER);
  const before = await latestMailId(server, MEMBER);
  const answered = page.waitForResponse((response) => new URL(response.url()).pathname === '/v2/authentication/resend-verification-code');
  await page.getByTestId('resend-code').click();
  const resentToken = (await (await answered).json()).data.verificationToken;
  const newest = String((await waitForMail(server, MEMBER, before)).code);
  await page.getByTestId('resend-code').getByText(/Resend in/).waitFor();
  const tokenInAddress = () => new URL(page.url()).searchParams.get('token');
  await page.waitForFunction((token) => new URL(location.href).searchParams.get('token') === token, resentToken);
  await page.reload();
  await page.getByTestId('code-input').waitFor();
  assert.equal(tokenInAddress(), resentToken, 'the reload keeps the address of the newest token');

  if (first !== newest) {
    await typeCode(page, first);
    const toast = page.locator('[data-sonner-toast][data-type="error"]').last();
    await toast.waitFor();
    const text = await toast.innerText();
    assert.doesNotMatch(text, /Resource limit exceeded/);
    assert.match(text, /Invalid OTP code|OTP has expired|Invalid or expired token/);
  }
  await typeCode(page, newest);
  await page.waitForURL(/\/workspaces\/select-account$/);
});
