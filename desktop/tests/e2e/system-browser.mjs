#!/usr/bin/env node
// The "system browser" of the window's Google sign-in test: the host opens it with the
// authorization address as its one argument (through BROWSER, as it opens every link). It waits
// for the test's go-ahead, fetches the account chooser, picks the planned account, and follows
// the redirect to the host's loopback address, as a person's browser would.
// Plan (JSON file named by KELVORA_TEST_BROWSER_PLAN): { email, forgeState, gate, log }.
import fs from 'node:fs';

const address = process.argv[2];
const plan = JSON.parse(fs.readFileSync(process.env.KELVORA_TEST_BROWSER_PLAN, 'utf8'));
const note = (record) => fs.appendFileSync(plan.log, `${JSON.stringify(record)}\n`);

async function gateOpened() {
  if (!plan.gate) return;
  await new Promise((resolve) => {
    const check = () => (fs.existsSync(plan.gate) ? resolve() : setTimeout(check, 100));
    check();
  });
}

try {
  const asked = new URL(address);
  note({ event: 'opened', origin: asked.origin, path: asked.pathname, params: [...asked.searchParams.keys()], redirect: asked.searchParams.get('redirect_uri'), method: asked.searchParams.get('code_challenge_method') });
  await gateOpened();
  const page = await fetch(address);
  const html = await page.text();
  if (!page.ok) throw new Error(`authorization page answered ${page.status}: ${html}`);
  const form = html.split('<form').find((part) => part.includes(`data-email="${plan.email}"`));
  if (!form) throw new Error(`no account ${plan.email} on the chooser`);
  const fields = new URLSearchParams();
  for (const [, name, value] of form.matchAll(/<input type="hidden" name="([^"]+)" value="([^"]*)">/g)) {
    fields.append(name, value.replaceAll('&quot;', '"').replaceAll('&#39;', "'").replaceAll('&lt;', '<').replaceAll('&gt;', '>').replaceAll('&amp;', '&'));
  }
  const action = new URL(form.match(/action="([^"]+)"/)[1], address);
  const approved = await fetch(action, { method: 'POST', redirect: 'manual', headers: { 'content-type': 'application/x-www-form-urlencoded' }, body: fields.toString() });
  const next = new URL(approved.headers.get('location'));
  if (plan.forgeState) next.searchParams.set('state', 'forged-by-someone-else');
  const landed = await fetch(next);
  // The code stays out of the log: only where the browser went and what it was shown.
  note({ event: 'redirected', to: `${next.origin}${next.pathname}`, status: landed.status, page: await landed.text() });
} catch (error) {
  note({ event: 'failed', error: String(error) });
}
