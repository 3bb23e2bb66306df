import { assert, test } from '../lib/harness.mjs';
import { fillLogin, MEMBER, openPage } from '../lib/app.mjs';

async function reports(server) {
  const response = await fetch(`${server.origin}/__dev/error-reports`);
  return (await response.json()).data ?? [];
}

test('a failed request is reported to the ingest with its tags', async ({ server }) => {
  const { page } = await openPage(server, { lang: 'en', path: '/auth/login' });
  // The reporter starts after the page has loaded: wait until its client is set up.
  await page.waitForFunction(() => {
    const carrier = window.__SENTRY__;
    return !!carrier?.[carrier.version]?.defaultCurrentScope?.getClient?.();
  });
  const before = (await reports(server)).length;
  await fillLogin(page, MEMBER, 'Wrong#2026pass');
  await page.locator('[data-testid$="-error"]').first().waitFor();
  const deadline = Date.now() + 15_000;
  let found;
  while (!found && Date.now() < deadline) {
    const list = await reports(server);
    found = list.slice(0, list.length - before).map((row) => JSON.stringify(row.payload)).find((text) => text.includes('/authentication/signin'));
    if (!found) await new Promise((r) => setTimeout(r, 300));
  }
  assert.ok(found, 'a report about the sign-in request arrived');
  for (const tag of ['"api_error_kind":"http"', '"api_method":"POST"', '"api_route":"/v2/authentication/signin"', '"net_online":"true"', '"environment":"kelvora-chat"']) {
    assert.ok(found.includes(tag), `the report carries ${tag}`);
  }
  assert.match(found, /"api_status":"4\d\d"/);
});
