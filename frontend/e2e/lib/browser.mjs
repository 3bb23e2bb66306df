// Debian's Chromium driven by playwright-core; never a downloaded browser.
import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';

export const FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** A fresh browser with its own profile folder; close() removes the folder. */
export async function launchBrowser({ lang = 'ar', extraArgs = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'kelvora-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: [...FLAGS, `--lang=${lang}`, ...extraArgs],
    locale: lang,
    viewport: { width: 1280, height: 800 },
  });
  return {
    context,
    async close() {
      await context.close().catch(() => {});
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

let shared;

/** One Chromium for a whole suite; each context is a separate device (own cookies and storage). */
export async function newIsolatedContext({ lang = 'ar' } = {}) {
  if (!shared) {
    // launch() gives the browser a fresh temporary profile of its own and removes it on close.
    const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: FLAGS });
    shared = { browser };
  }
  const context = await shared.browser.newContext({ locale: lang, viewport: { width: 1280, height: 800 } });
  return {
    context,
    async close() {
      await context.close().catch(() => {});
    },
  };
}

export async function closeSharedBrowser() {
  if (!shared) return;
  await shared.browser.close().catch(() => {});
  shared = undefined;
}
