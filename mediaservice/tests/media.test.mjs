// Two Chromium pages with fake devices, each running the unmodified livekit-client.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import OpusScript from 'opusscript';
import { startService } from './lib/service.mjs';
import { openBrowser, waitFor } from './lib/browser.mjs';
import { startWebhookReceiver } from './lib/webhooks.mjs';
import { signToken } from '../src/tokens.mjs';
import { readOggPages } from '../src/ogg.mjs';

let svc;
let hooks;
let browser;
let recordings;
before(async () => {
  recordings = fs.mkdtempSync(path.join(os.tmpdir(), 'media-recordings-'));
  hooks = await startWebhookReceiver({ apiKey: 'devkey', apiSecret: 'kelvora-dev-media-secret-change-me' });
  svc = await startService({ webhookUrl: hooks.url, recordingsDir: recordings });
  browser = await openBrowser();
});
after(async () => {
  await browser.close();
  await svc.close();
  await hooks.close();
  fs.rmSync(recordings, { recursive: true, force: true });
});

const WAIT = { timeout: 20000, polling: 100 };
const join = async (page, identity, room) =>
  page.evaluate(([u, t]) => window.mediaTest.join(u, t), [svc.url, await svc.token(identity, room)]);
// Waits until the page decodes frames of that track (more than `frames` of them).
const framesFrom = (page, identity, source, frames = 15) => waitFor(page,
  async ([i, s, n]) => ((await window.mediaTest.probe(i, s))?.frames ?? 0) > n, [identity, source, frames],
  { what: `${frames} decoded frames of ${identity}/${source}` });
// Watches that track for `seconds` and checks the picture never stopped: frames decoded and
// packets received in every second of it, and hardly any time frozen by the receiver's count.
// (Not no freeze at all: on a shared machine the page alone now and then stalls for a few hundred
// milliseconds, and the browser counts that as a freeze too.)
async function keepsPlaying(page, identity, source, seconds = 5) {
  const samples = await page.evaluate(([i, s, ms]) => window.mediaTest.watch(i, s, ms), [identity, source, seconds * 1000]);
  const what = `${identity}/${source} [ms, decoded, packets, freezes, frozen s, received, dropped, lost, nacks, plis, keys]: ${JSON.stringify(samples.map((x) => [
    Math.round(x.at - samples[0].at), x.frames, x.packets, x.freezes, x.frozen, x.received, x.dropped, x.lost, x.nacks, x.plis, x.keys]))}`;
  for (const from of samples) {
    const later = samples.find((x) => x.at - from.at >= 1000);
    if (!later) break;
    assert.ok(later.frames > from.frames, `no frame decoded for a second: ${what}`);
    assert.ok(later.packets > from.packets, `no packet received for a second: ${what}`);
  }
  const frozen = samples.at(-1).frozen - samples[0].frozen;
  assert.ok(frozen < seconds / 5, `frozen for ${frozen} s: ${what}`);
}
const soundFrom = (page, identity) => waitFor(page,
  async (i) => ((await window.mediaTest.probe(i, 'microphone'))?.energy ?? 0) > 0.01, identity,
  { what: `sound from ${identity}` });
const twirp = async (method, body) => {
  const token = await signToken({ video: { roomAdmin: true, roomRecord: true } }, svc.config);
  const res = await fetch(`${svc.http}/twirp/livekit.${method}`, {
    method: 'POST', headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` }, body: JSON.stringify(body),
  });
  assert.equal(res.status, 200);
  return res.json();
};

test('each page receives the other\'s audio and video, then a screen share; mute and leave reach the other side', async () => {
  const amal = await browser.newClient();
  const basel = await browser.newClient();
  await join(amal, 'amal', 'call-1');
  await join(basel, 'basel', 'call-1');
  await amal.evaluate(() => window.mediaTest.enable({ mic: true, camera: true }));
  await basel.evaluate(() => window.mediaTest.enable({ mic: true, camera: true }));

  await Promise.all([
    framesFrom(amal, 'basel', 'camera'), framesFrom(basel, 'amal', 'camera'),
    soundFrom(amal, 'basel'), soundFrom(basel, 'amal'),
  ]);
  await Promise.all([keepsPlaying(amal, 'basel', 'camera'), keepsPlaying(basel, 'amal', 'camera')]);

  await amal.evaluate(() => window.mediaTest.enable({ screen: true }));
  await framesFrom(basel, 'amal', 'screen_share', 5);

  // Muting the microphone reaches the other page and the devserver.
  await amal.evaluate(() => window.mediaTest.disable({ mic: true }));
  await basel.waitForFunction(() => window.mediaTest.remotes()[0]?.tracks.find((t) => t.source === 'microphone')?.muted === true, null, WAIT);
  const muted = await hooks.next((e) => e.event === 'track_muted' && e.participant?.identity === 'amal');
  assert.equal(muted.track.source, 'MICROPHONE');
  assert.equal(muted.track.muted, true);

  // Stopping the screen share unpublishes it on the other side.
  await amal.evaluate(() => window.mediaTest.disable({ screen: true }));
  await basel.waitForFunction(() => !window.mediaTest.remotes()[0]?.tracks.some((t) => t.source === 'screen_share'), null, WAIT);
  await hooks.next((e) => e.event === 'track_unpublished' && e.track?.source === 'SCREEN_SHARE');

  // Leaving removes the participant and their tracks from the other page.
  await amal.evaluate(() => window.mediaTest.leave());
  await basel.waitForFunction(() => window.mediaTest.remotes().length === 0, null, WAIT);
  const events = await basel.evaluate(() => window.mediaTest.events());
  assert.ok(events.includes('unsubscribed amal/camera'), events.join('\n'));
  assert.ok(events.includes('left amal'), events.join('\n'));
  await basel.evaluate(() => window.mediaTest.leave());
  await amal.context().close();
  await basel.context().close();
});

test('a camera published alone keeps playing for a receiver that never asked for devices', async () => {
  // The receiver's host candidates are then .local names; the camera's stream has no audio
  // beside it; both once made the picture stop a few seconds in.
  const amal = await browser.newClient();
  const basel = await browser.newClient();
  await join(amal, 'amal', 'call-camera');
  await join(basel, 'basel', 'call-camera');
  await amal.evaluate(() => window.mediaTest.enable({ camera: true }));
  await framesFrom(basel, 'amal', 'camera');
  await keepsPlaying(basel, 'amal', 'camera', 6);
  await amal.context().close();
  await basel.context().close();
});

test('a participant who joins later receives the tracks already published, and later ones after others left', async () => {
  const amal = await browser.newClient();
  await join(amal, 'amal', 'call-2');
  await amal.evaluate(() => window.mediaTest.enable({ mic: true, camera: true }));
  // The camera has been running a while: whatever key frames it was asked for so far are counted.
  await waitFor(amal, async () => {
    const before = await window.mediaTest.keyFrameRequests();
    await new Promise((resolve) => setTimeout(resolve, 1500));
    return (await window.mediaTest.keyFrameRequests()) === before;
  }, null, { what: 'the camera to be asked for no more key frames' });
  const asked = await amal.evaluate(() => window.mediaTest.keyFrameRequests());
  const late = await browser.newClient();
  await join(late, 'late', 'call-2');
  await Promise.all([framesFrom(late, 'amal', 'camera'), soundFrom(late, 'amal')]);
  // A newcomer needs a key frame to start from, and the publisher was asked for one.
  assert.ok(await amal.evaluate(() => window.mediaTest.keyFrameRequests()) > asked);
  await keepsPlaying(late, 'amal', 'camera');
  await amal.context().close();
  await late.waitForFunction(() => window.mediaTest.remotes().length === 0, null, WAIT);

  // A newcomer's tracks reach the one who stayed, though the connection to them has lost tracks since.
  const dina = await browser.newClient();
  await join(dina, 'dina', 'call-2');
  await dina.evaluate(() => window.mediaTest.enable({ mic: true, camera: true }));
  await Promise.all([framesFrom(late, 'dina', 'camera'), soundFrom(late, 'dina')]);
  await dina.context().close();
  await late.context().close();
});

test('a recording of a 5-second call is a playable Ogg/Opus file of about 5 seconds', async () => {
  const amal = await browser.newClient();
  const basel = await browser.newClient();
  await join(amal, 'amal', 'call-3');
  await join(basel, 'basel', 'call-3');
  await amal.evaluate(() => window.mediaTest.enable({ mic: true }));
  await basel.evaluate(() => window.mediaTest.enable({ mic: true }));
  await Promise.all([soundFrom(amal, 'basel'), soundFrom(basel, 'amal')]);

  const started = await twirp('Egress/StartRoomCompositeEgress', { room_name: 'call-3', audio_only: true, file_outputs: [{ filepath: 'calls/{room_name}.ogg' }] });
  assert.equal(started.status, 'EGRESS_ACTIVE');
  await hooks.next((e) => e.event === 'egress_started' && e.egressInfo?.egressId === started.egressId);
  // The call goes on for five seconds of the recording's clock.
  const recording = svc.service.egress.active.get(started.egressId);
  await new Promise((resolve) => { const t = setInterval(() => { if (recording.elapsedSamples() >= 5 * 48000) { clearInterval(t); resolve(); } }, 20); });
  const stopped = await twirp('Egress/StopEgress', { egress_id: started.egressId });
  assert.equal(stopped.status, 'EGRESS_COMPLETE');
  const file = stopped.fileResults[0];
  assert.equal(file.location, path.join(recordings, 'calls', 'call-3.ogg'));
  const ended = await hooks.next((e) => e.event === 'egress_ended' && e.egressInfo?.egressId === started.egressId);
  assert.equal(ended.egressInfo.fileResults[0].location, file.location);

  const pages = readOggPages(fs.readFileSync(file.location));
  assert.ok(pages.every((p) => p.crcOk), 'every page checksum holds');
  assert.equal(pages[0].data.toString('ascii', 0, 8), 'OpusHead');
  assert.equal(pages[1].data.toString('ascii', 0, 8), 'OpusTags');
  assert.equal(pages.at(-1).flags & 0x04, 0x04, 'the last page ends the stream');
  const preSkip = pages[0].data.readUInt16LE(10);
  const seconds = Number(pages.at(-1).granule - BigInt(preSkip)) / 48000;
  // About five seconds: the time between the start and the stop request, to a frame.
  const wallSeconds = Number(BigInt(file.endedAt) - BigInt(file.startedAt)) / 1e9;
  assert.ok(seconds >= 4.98, `duration ${seconds}s`);
  assert.ok(Math.abs(wallSeconds - seconds) < 0.05, `file ${seconds}s, call ${wallSeconds}s`);
  assert.ok(Math.abs(Number(BigInt(file.duration) / 1_000_000n) / 1000 - seconds) < 0.05);

  // It decodes, and what it holds is the call's sound, not silence.
  const decoder = new OpusScript(48000, 1);
  let peak = 0;
  for (const page of pages.slice(2)) {
    const pcm = decoder.decode(Buffer.from(page.data));
    for (let i = 0; i < pcm.length; i += 2) peak = Math.max(peak, Math.abs(pcm.readInt16LE(i)));
  }
  decoder.delete();
  assert.ok(peak > 1000, `peak ${peak}`);
  await amal.context().close();
  await basel.context().close();
});
