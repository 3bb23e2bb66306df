// Browser end-to-end suite: real Chromium against the real devserver serving the
// client built for it. Prints "N passed, N failed" last.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { closeAll } from './lib/app.mjs';
import { CHROMIUM, closeSharedBrowser } from './lib/browser.mjs';
import { buildClient, findDevserver, freePort, startDevserver } from './lib/devserver.mjs';
import { runAll } from './lib/harness.mjs';
import { mediaServiceAvailable, startMediaService } from './lib/mediaService.mjs';
import { existsSync } from 'node:fs';
import './tests/signin.mjs';
import './tests/language.mjs';
import './tests/recovery.mjs';
import './tests/reporting.mjs';
import './tests/shell.mjs';
import './tests/chat.mjs';
import './tests/chat-list.mjs';
import './tests/composer.mjs';
import './tests/timeline-delivery.mjs';
import './tests/arabic-first.mjs';
import './tests/code-entry.mjs';
import './tests/session-paths.mjs';
import './tests/sign-out.mjs';
import './tests/settings-dialog.mjs';
import './tests/record-dialogs.mjs';
import './tests/sms-inbox.mjs';
import './tests/channels-inbox.mjs';
import './tests/threads.mjs';
import './tests/group-delete.mjs';
import './tests/accessibility.mjs';
import './tests/keyboard.mjs';
import './tests/profile.mjs';
import './tests/push.mjs';
import './tests/notification-settings.mjs';
import './tests/message-actions.mjs';
import './tests/groups-roles.mjs';
import './tests/calls.mjs';

function finish(passed, failed, skipped, note) {
  if (note) console.log(note);
  if (skipped) console.log(`${skipped} skipped (reasons above)`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed > 0 ? 1 : 0;
}

const binary = findDevserver();
if (!binary) {
  finish(0, 0, 0, 'skipped: the devserver executable was not found (build it first: build/devserver/kelvora-devserver)');
} else if (!existsSync(CHROMIUM)) {
  finish(0, 0, 0, `skipped: no Chromium at ${CHROMIUM}`);
} else {
  const port = await freePort();
  const origin = `http://127.0.0.1:${port}`;
  const clientDir = mkdtempSync(join(tmpdir(), 'kelvora-e2e-client-'));
  let server;
  let media;
  try {
    console.log(`building the client for ${origin}`);
    buildClient(origin, clientDir);
    // Calls connect to the development media service, which tells the devserver what happens in its rooms.
    const extraArgs = [];
    if (mediaServiceAvailable()) {
      const mediaPort = await freePort();
      media = await startMediaService({ port: mediaPort, webhookUrl: `${origin}/__media/webhook` });
      extraArgs.push('--media-url', media.url);
    }
    server = await startDevserver({ binary, port, clientDir, extraArgs });
    server.media = media;
    console.log(`devserver ${binary} on ${origin}`);
    const { passed, failed, skipped, flaky } = await runAll(
      { server, afterEach: closeAll },
      { filter: process.argv[2], repeat: Number(process.env.KELVORA_E2E_REPEAT ?? 1) || 1, retries: process.env.CI ? 1 : 0 },
    );
    if (failed) console.log(`devserver log (last lines):\n${server.log().split('\n').slice(-30).join('\n')}`);
    for (const name of flaky) console.log(`flaky (failed, then passed when run again): ${name}`);
    finish(passed, failed, skipped);
  } catch (error) {
    console.error(error);
    finish(0, 1, 0);
  } finally {
    await closeAll();
    await closeSharedBrowser();
    await server?.stop();
    await media?.stop();
    rmSync(clientDir, { recursive: true, force: true });
  }
}
