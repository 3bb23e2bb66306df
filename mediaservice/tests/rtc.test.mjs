import { test } from 'node:test';
import assert from 'node:assert/strict';
import { RTCPeerConnection, RtpHeader, RtpPacket } from 'werift';
import { trackLossPerStream } from '../src/rtc.mjs';

const packet = (ssrc, sequenceNumber) => new RtpPacket(new RtpHeader({ ssrc, sequenceNumber, payloadType: 96 }), Buffer.from([0x10, 0x01]));

// Two simulcast layers through one receiver, each numbered on its own; layer B loses 5002.
const interleaved = [[0xa, 100], [0xb, 5000], [0xa, 101], [0xb, 5001], [0xa, 102], [0xb, 5003], [0xa, 103], [0xb, 5004]];

test('lost packets are tracked per stream: only the one really missing is asked for, of its own stream', async () => {
  const pc = new RTCPeerConnection();
  const { receiver } = pc.addTransceiver('video', { direction: 'recvonly' });
  const transport = receiver.dtlsTransport;
  const asked = [];
  receiver.dtlsTransport = { sendRtcp: async (packets) => { for (const p of packets) asked.push({ ssrc: p.feedback.mediaSourceSsrc, lost: p.feedback.lost }); } };
  trackLossPerStream(receiver);
  try {
    for (const [ssrc, seq] of interleaved) receiver.nack.addPacket(packet(ssrc, seq));
    const deadline = Date.now() + 5000;
    while (asked.length === 0 && Date.now() < deadline) await new Promise((resolve) => setImmediate(resolve));
    assert.ok(asked.length > 0, 'the loss was asked for');
    assert.deepEqual(new Set(asked.map((a) => JSON.stringify(a))), new Set([JSON.stringify({ ssrc: 0xb, lost: [5002] })]));
  } finally {
    receiver.nack.close();
    receiver.dtlsTransport = transport;
    await pc.close();
  }
});
