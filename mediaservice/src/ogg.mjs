// Ogg/Opus files (RFC 3533 pages, RFC 7845 headers), one packet per page.
import { randomBytes } from 'node:crypto';

const CRC_TABLE = new Uint32Array(256).map((_, i) => {
  let r = i << 24;
  for (let k = 0; k < 8; k++) r = r & 0x80000000 ? (r << 1) ^ 0x04c11db7 : r << 1;
  return r >>> 0;
});

export function oggCrc(buf) {
  let crc = 0;
  for (const byte of buf) crc = ((crc << 8) ^ CRC_TABLE[((crc >>> 24) ^ byte) & 0xff]) >>> 0;
  return crc;
}

const FLAG_BOS = 0x02;
const FLAG_EOS = 0x04;

export class OggOpusWriter {
  // write(buffer) puts bytes in the file; preSkip is the encoder's look-ahead in samples.
  constructor(write, { channels = 1, sampleRate = 48000, preSkip = 312 } = {}) {
    this.write = write;
    this.serial = randomBytes(4).readUInt32LE(0);
    this.sequence = 0;
    this.granule = 0n;
    this.preSkip = preSkip;
    this.pending = null;
    this.bytes = 0;
    const head = Buffer.alloc(19);
    head.write('OpusHead', 0, 'ascii');
    head[8] = 1; // version
    head[9] = channels;
    head.writeUInt16LE(preSkip, 10);
    head.writeUInt32LE(sampleRate, 12);
    head.writeInt16LE(0, 16); // output gain
    head[18] = 0; // mapping family
    this.page(head, 0n, FLAG_BOS);
    const vendor = Buffer.from('kelvora-mediaservice', 'ascii');
    const tags = Buffer.alloc(8 + 4 + vendor.length + 4);
    tags.write('OpusTags', 0, 'ascii');
    tags.writeUInt32LE(vendor.length, 8);
    vendor.copy(tags, 12);
    tags.writeUInt32LE(0, 12 + vendor.length);
    this.page(tags, 0n, 0);
    this.granule = BigInt(preSkip);
  }

  // Held back one packet, so that the last page can carry the end-of-stream flag.
  packet(data, samples) {
    if (this.pending) this.page(this.pending.data, this.pending.granule, 0);
    this.granule += BigInt(samples);
    this.pending = { data, granule: this.granule };
  }

  end() {
    if (this.pending) this.page(this.pending.data, this.pending.granule, FLAG_EOS);
    else this.page(Buffer.alloc(0), this.granule, FLAG_EOS);
    this.pending = null;
  }

  page(data, granule, flags) {
    const segments = [];
    let left = data.length;
    while (left >= 255) { segments.push(255); left -= 255; }
    segments.push(left);
    const header = Buffer.alloc(27 + segments.length);
    header.write('OggS', 0, 'ascii');
    header[4] = 0;
    header[5] = flags;
    header.writeBigUInt64LE(granule, 6);
    header.writeUInt32LE(this.serial, 14);
    header.writeUInt32LE(this.sequence++, 18);
    header.writeUInt32LE(0, 22);
    header[26] = segments.length;
    Buffer.from(segments).copy(header, 27);
    const page = Buffer.concat([header, data]);
    page.writeUInt32LE(oggCrc(page), 22);
    this.bytes += page.length;
    this.write(page);
  }
}

// Reads back the pages of an Ogg file: for checks of what was written.
export function readOggPages(buf) {
  const pages = [];
  let at = 0;
  while (at + 27 <= buf.length) {
    if (buf.toString('ascii', at, at + 4) !== 'OggS') throw new Error(`no page at ${at}`);
    const count = buf[at + 26];
    const segments = buf.subarray(at + 27, at + 27 + count);
    const size = segments.reduce((a, b) => a + b, 0);
    const end = at + 27 + count + size;
    const page = Buffer.from(buf.subarray(at, end));
    const crc = page.readUInt32LE(22);
    page.writeUInt32LE(0, 22);
    pages.push({
      flags: buf[at + 5], granule: buf.readBigUInt64LE(at + 6), serial: buf.readUInt32LE(at + 14),
      sequence: buf.readUInt32LE(at + 18), crcOk: oggCrc(page) === crc, data: buf.subarray(at + 27 + count, end),
    });
    at = end;
  }
  if (at !== buf.length) throw new Error('trailing bytes after the last page');
  return pages;
}
