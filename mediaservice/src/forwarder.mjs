// Turns the layers a publisher sends (one, or several simulcast rids) into one continuous
// RTP stream for subscribers: the best layer still arriving, switched only at a key frame,
// with sequence numbers and timestamps carried on so decoders see no jump.
const STALL_MS = 1000;
const RID_RANK = { q: 0, h: 1, f: 2 };

export function isVp8KeyFrame(payload) {
  if (payload.length < 1) return false;
  let i = 0;
  const b0 = payload[i++];
  const extended = (b0 & 0x80) !== 0;
  const start = (b0 & 0x10) !== 0;
  const partition = b0 & 0x07;
  if (!start || partition !== 0) return false;
  if (extended) {
    const x = payload[i++];
    if (x & 0x80) i += (payload[i] & 0x80) ? 2 : 1; // picture id
    if (x & 0x40) i += 1; // tl0picidx
    if (x & 0x30) i += 1; // tid / keyidx
  }
  return i < payload.length && (payload[i] & 0x01) === 0;
}

export class Forwarder {
  constructor(kind, onPacket, requestKeyFrame) {
    this.kind = kind;
    this.onPacket = onPacket;
    this.requestKeyFrame = requestKeyFrame;
    this.layers = new Map(); // rid -> last arrival of fresh media, ms
    this.newest = new Map(); // rid -> highest sequence number seen
    this.current = null;
    this.seqOffset = 0;
    this.tsOffset = 0;
    this.lastSeq = null;
    this.lastTs = null;
    this.lastOutAt = 0;
    this.wanted = null;
    this.wantedAt = 0;
  }

  rank(rid) { return RID_RANK[rid] ?? (rid === '' ? 0 : 1); }

  // The layer to aim for: the best one that arrived lately.
  target(now) {
    let best = null;
    for (const [rid, at] of this.layers) {
      if (now - at > STALL_MS) continue;
      if (best === null || this.rank(rid) > this.rank(best)) best = rid;
    }
    return best;
  }

  // Fresh media: a payload, numbered after what the layer sent so far. A layer the publisher
  // paused still sends padding and answers requests for lost packets; counted, they kept the
  // forwarder waiting on it while the layer still playing was held back.
  fresh(rid, rtp) {
    const seq = rtp.header.sequenceNumber;
    const newest = this.newest.get(rid);
    const step = (seq - (newest ?? seq - 1)) & 0xffff;
    const ahead = step > 0 && step < 0x8000;
    if (ahead) this.newest.set(rid, seq);
    return ahead && rtp.payload.length > 0;
  }

  push(rid, rtp, now = Date.now()) {
    rid = rid ?? '';
    if (this.fresh(rid, rtp)) this.layers.set(rid, now);
    if (this.kind === 'audio') return this.emit(rtp, now);
    const target = this.target(now);
    if (this.current === null || (rid === target && rid !== this.current)) {
      if (!isVp8KeyFrame(rtp.payload)) {
        // Ask again after a while: a picture loss indication can itself be lost.
        if (this.wanted !== target || now - this.wantedAt > 500) {
          this.wanted = target; this.wantedAt = now; this.requestKeyFrame(target);
        }
        return;
      }
      this.switchTo(rid, rtp);
    }
    if (rid !== this.current) return;
    this.emit(rtp, now);
  }

  switchTo(rid, rtp) {
    if (this.lastSeq !== null) {
      this.seqOffset = (this.lastSeq + 1 - rtp.header.sequenceNumber) & 0xffff;
      this.tsOffset = (this.lastTs + 3000 - rtp.header.timestamp) >>> 0;
    }
    this.current = rid;
    this.wanted = null;
  }

  // The packet is the receiver's own (it tracks losses by its numbers), so the rewritten
  // numbers are set only while the packet is handed on, and put back after. Its header
  // extensions carry the publisher connection's numbering: the sender would keep them beside
  // its own, and where a number matched its mid's (the publisher's transport-wide sequence
  // number, say) the browser read an unknown mid and dropped the stream. Each subscriber's
  // sender writes the extensions of its own connection.
  emit(rtp, now) {
    const h = rtp.header;
    const { sequenceNumber, timestamp, extensions } = h;
    h.extensions = [];
    h.sequenceNumber = (sequenceNumber + this.seqOffset) & 0xffff;
    h.timestamp = (timestamp + this.tsOffset) >>> 0;
    // The next layer carries on from the newest packet sent, not from a resent older one.
    const step = (h.sequenceNumber - (this.lastSeq ?? h.sequenceNumber - 1)) & 0xffff;
    if (step > 0 && step < 0x8000) {
      this.lastSeq = h.sequenceNumber;
      this.lastTs = h.timestamp;
    }
    this.lastOutAt = now;
    try {
      this.onPacket(rtp);
    } finally {
      h.sequenceNumber = sequenceNumber;
      h.timestamp = timestamp;
      h.extensions = extensions;
    }
  }
}
