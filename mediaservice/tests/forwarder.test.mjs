import { test } from 'node:test';
import assert from 'node:assert/strict';
import { RtpHeader, RtpPacket } from 'werift';
import { Forwarder, isVp8KeyFrame } from '../src/forwarder.mjs';

// VP8 payload descriptors (RFC 7741) followed by the first byte of the VP8 frame header.
const keyFrameCases = [
  { name: 'start of partition 0, key frame', payload: [0x10, 0x00], key: true },
  { name: 'start of partition 0, inter frame', payload: [0x10, 0x01], key: false },
  { name: 'not the start of a frame', payload: [0x00, 0x00], key: false },
  { name: 'start of partition 1', payload: [0x11, 0x00], key: false },
  { name: 'extended, 15-bit picture id, key frame', payload: [0x90, 0x80, 0x81, 0x23, 0x00], key: true },
  { name: 'extended, 7-bit picture id, tl0picidx and tid, inter frame', payload: [0x90, 0xe0, 0x05, 0x07, 0x20, 0x01], key: false },
  { name: 'extended, every optional byte, key frame', payload: [0x90, 0xf0, 0x80, 0x01, 0x07, 0x20, 0x00], key: true },
  { name: 'descriptor only, nothing after it', payload: [0x90, 0x80, 0x05], key: false },
  { name: 'empty', payload: [], key: false },
];

for (const c of keyFrameCases) {
  test(`VP8 key frame detection: ${c.name}`, () => {
    assert.equal(isVp8KeyFrame(Buffer.from(c.payload)), c.key);
  });
}

const packet = (seq, ts, key) => ({ header: { sequenceNumber: seq & 0xffff, timestamp: ts >>> 0 }, payload: Buffer.from([0x10, key ? 0x00 : 0x01]) });

function run(steps) {
  const out = [];
  const asked = [];
  const f = new Forwarder('video', (rtp) => out.push({ seq: rtp.header.sequenceNumber, ts: rtp.header.timestamp }), (rid) => asked.push(rid));
  for (const [rid, seq, ts, key] of steps) f.push(rid, packet(seq, ts, key));
  return { out, asked, f };
}

test('forwarding waits for a key frame, asking the publisher for one', () => {
  const { out, asked } = run([['q', 10, 1000, false], ['q', 11, 1000, false], ['q', 12, 4000, true], ['q', 13, 7000, false]]);
  assert.deepEqual(out.map((p) => p.seq), [12, 13]);
  assert.deepEqual(asked, ['q']);
});

test('a better layer is taken at its key frame, numbering carried on without a jump', () => {
  const { out, f } = run([
    ['q', 100, 9000, true], ['q', 101, 12000, false],
    ['h', 5000, 500000, false], // better layer appears: not a key frame yet
    ['q', 102, 15000, false],
    ['h', 5001, 503000, true], // its key frame: switch
    ['q', 103, 18000, false], // the old layer is no longer forwarded
    ['h', 5002, 506000, false],
  ]);
  assert.equal(f.current, 'h');
  assert.deepEqual(out.map((p) => p.seq), [100, 101, 102, 103, 104]);
  const ts = out.map((p) => p.ts);
  assert.deepEqual(ts.slice(0, 3), [9000, 12000, 15000]);
  assert.equal(ts[3], 18000, 'the first frame of the new layer follows the last one by a frame');
  assert.equal(ts[4] - ts[3], 3000, 'and keeps its own spacing after it');
});

test('sequence numbers and timestamps wrap around', () => {
  const { out } = run([['q', 0xfffe, 0xfffff000, true], ['q', 0xffff, 0xfffffbb8, false], ['q', 0x0000, 0x770, false]]);
  assert.deepEqual(out.map((p) => p.seq), [0xfffe, 0xffff, 0]);
});

test('audio is forwarded as it comes', () => {
  const out = [];
  const f = new Forwarder('audio', (rtp) => out.push(rtp.header.sequenceNumber), () => assert.fail('no key frames for audio'));
  for (let s = 1; s <= 3; s++) f.push(undefined, { header: { sequenceNumber: s, timestamp: s * 960 }, payload: Buffer.from([0xfc]) });
  assert.deepEqual(out, [1, 2, 3]);
});

test('a forwarded packet carries none of the publisher connection\'s header extensions, and the receiver\'s packet is left as it was', () => {
  const seen = [];
  const f = new Forwarder('video', (rtp) => seen.push(Buffer.from(rtp.serialize())), () => {});
  // Numbered by the publisher's connection: 4 was its transport-wide sequence number, which on
  // a subscriber's connection is the mid.
  const rtp = new RtpPacket(new RtpHeader({
    sequenceNumber: 700, timestamp: 90000, ssrc: 1234, payloadType: 96,
    extensions: [{ id: 4, payload: Buffer.from([0x01, 0x00]) }, { id: 10, payload: Buffer.from('h') }],
  }), Buffer.from([0x10, 0x00, 0x9d]));
  f.push('h', rtp);
  assert.equal(seen.length, 1);
  assert.deepEqual(RtpPacket.deSerialize(seen[0]).header.extensions, []);
  assert.deepEqual(rtp.header.extensions.map((e) => e.id), [4, 10]);
});

test('a layer the publisher paused is left for the one still playing, though it goes on sending padding and resent packets', () => {
  const out = [];
  const asked = [];
  const f = new Forwarder('video', (rtp) => out.push(rtp.header.sequenceNumber), (rid) => asked.push(rid));
  const media = (seq, key) => packet(seq, seq * 3000, key);
  const padding = (seq) => ({ header: { sequenceNumber: seq, timestamp: 0 }, payload: Buffer.alloc(0) });
  let now = 0;
  // Both layers play; the better one is taken at its key frame.
  f.push('q', media(10, true), now);
  f.push('h', media(500, true), now);
  assert.equal(f.current, 'h');
  // Then h is paused: for two seconds it sends only padding and a packet it sent before, while q goes on.
  for (let i = 1; i <= 20; i++) {
    now += 100;
    f.push('h', padding(500 + i), now);
    f.push('h', media(500, false), now);
    f.push('q', media(10 + i, false), now);
  }
  assert.deepEqual(asked, ['q', 'q'], 'a key frame of q is asked for once h is stale, and again after a while');
  f.push('q', media(31, true), now);
  assert.equal(f.current, 'q');
  f.push('q', media(32, false), now);
  // 10 and 11 went to the two key frames, 12 to 31 to h's padding; the resent packet kept its 11.
  assert.deepEqual(out.slice(-2), [32, 33], 'q carries on after the newest number sent');
});
