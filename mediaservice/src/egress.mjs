// Recordings: the room's audio tracks decoded, mixed on one timeline and encoded to Ogg/Opus.
import fs from 'node:fs';
import path from 'node:path';
import OpusScript from 'opusscript';
import {
  EgressInfo, EgressStatus, FileInfo, EncodedFileOutput,
} from '@livekit/protocol';
import { OggOpusWriter } from './ogg.mjs';
import { newId } from './participant.mjs';
import { TwirpError } from './twirp.mjs';

const RATE = 48000;
const FRAME = 960; // 20 ms
// Frames are mixed this long after their time, so late packets of every track still count.
const MIX_DELAY_SAMPLES = RATE / 5;
const FLUSH_MS = 100;
// A packet claiming to lie further ahead than this is taken as garbage.
const MAX_AHEAD_SAMPLES = RATE * 10;
const nowNs = () => BigInt(Date.now()) * 1_000_000n;

class Recording {
  constructor(manager, room, request, filepath) {
    this.manager = manager;
    this.room = room;
    this.request = request;
    this.filepath = filepath;
    this.egressId = newId('EG_');
    this.startedAt = Date.now();
    this.startedNs = nowNs();
    this.fd = fs.openSync(filepath, 'wx');
    this.encoder = new OpusScript(RATE, 1, OpusScript.Application.AUDIO);
    this.ogg = new OggOpusWriter((buf) => fs.writeSync(this.fd, buf));
    this.frames = new Map(); // frame index -> Float32Array(FRAME)
    this.nextFrame = 0;
    this.tracks = new Map(); // track sid -> { decoder, baseTs, baseSample }
    this.tap = (participant, publication, rtp) => this.onAudio(publication, rtp);
    room.audioTaps.add(this.tap);
    this.timer = setInterval(() => this.flush(this.elapsedSamples() - MIX_DELAY_SAMPLES), FLUSH_MS);
    this.status = EgressStatus.EGRESS_ACTIVE;
    this.result = null;
  }

  elapsedSamples() { return Math.floor(((Date.now() - this.startedAt) * RATE) / 1000); }

  onAudio(publication, rtp) {
    if (rtp.payload.length < 3) return; // DTX comfort noise and empty packets: silence
    const sid = publication.info.sid;
    let track = this.tracks.get(sid);
    if (!track) {
      track = { decoder: new OpusScript(RATE, 1), baseTs: rtp.header.timestamp, baseSample: this.elapsedSamples() };
      this.tracks.set(sid, track);
    }
    const offset = ((rtp.header.timestamp - track.baseTs) | 0); // signed: wraps and reordering
    const at = track.baseSample + offset;
    if (at < this.nextFrame * FRAME || at > this.elapsedSamples() + MAX_AHEAD_SAMPLES) return;
    let pcm;
    try {
      pcm = track.decoder.decode(Buffer.from(rtp.payload));
    } catch {
      return; // a damaged packet is a moment of silence, not a failed recording
    }
    const samples = new Int16Array(pcm.buffer, pcm.byteOffset, pcm.length / 2);
    for (let i = 0; i < samples.length; i++) {
      const pos = at + i;
      const index = Math.floor(pos / FRAME);
      let frame = this.frames.get(index);
      if (!frame) { frame = new Float32Array(FRAME); this.frames.set(index, frame); }
      frame[pos - index * FRAME] += samples[i];
    }
  }

  // Encodes every frame that ends before the given sample; gaps are silence.
  flush(uptoSample) {
    const pcm = Buffer.alloc(FRAME * 2);
    while ((this.nextFrame + 1) * FRAME <= uptoSample) {
      const frame = this.frames.get(this.nextFrame);
      this.frames.delete(this.nextFrame);
      for (let i = 0; i < FRAME; i++) {
        const v = frame ? Math.max(-32768, Math.min(32767, Math.round(frame[i]))) : 0;
        pcm.writeInt16LE(v, i * 2);
      }
      this.ogg.packet(Buffer.from(this.encoder.encode(pcm, FRAME)), FRAME);
      this.nextFrame += 1;
    }
  }

  finish() {
    if (this.result) return this.result;
    clearInterval(this.timer);
    this.room.audioTaps.delete(this.tap);
    this.flush(this.elapsedSamples());
    this.ogg.end();
    fs.closeSync(this.fd);
    this.encoder.delete();
    for (const t of this.tracks.values()) t.decoder.delete();
    const endedNs = nowNs();
    this.status = EgressStatus.EGRESS_COMPLETE;
    this.result = new FileInfo({
      filename: path.basename(this.filepath), location: this.filepath,
      startedAt: this.startedNs, endedAt: endedNs,
      duration: BigInt(Math.round((this.nextFrame * FRAME * 1e9) / RATE)), size: BigInt(this.ogg.bytes),
    });
    this.endedNs = endedNs;
    return this.result;
  }

  info() {
    const files = this.result ? [this.result] : [];
    return new EgressInfo({
      egressId: this.egressId, roomId: this.room.sid, roomName: this.room.name, status: this.status,
      startedAt: this.startedNs, endedAt: this.endedNs ?? 0n, updatedAt: nowNs(),
      request: { case: 'roomComposite', value: this.request },
      fileResults: files, result: this.result ? { case: 'file', value: this.result } : { case: undefined },
    });
  }
}

export class EgressManager {
  constructor(service, log) {
    this.service = service;
    this.log = log;
    this.active = new Map(); // egress id -> Recording
  }

  isRecording(roomName) {
    return [...this.active.values()].some((r) => r.room.name === roomName);
  }

  // The file of a request: an absolute path as given, a relative one inside the recordings
  // directory and never outside it; {room_name} and {time} filled in; ".ogg" when it has no extension.
  resolvePath(request) {
    const output = request.fileOutputs[0] ?? (request.output.case === 'file' ? request.output.value : new EncodedFileOutput());
    const time = new Date().toISOString().replace(/[:.]/g, '-');
    let file = output.filepath || `${request.roomName}-{time}.ogg`;
    file = file.replaceAll('{room_name}', request.roomName.replace(/[^\w.-]/g, '_')).replaceAll('{time}', time);
    if (file.endsWith('/')) file += `${request.roomName.replace(/[^\w.-]/g, '_')}-${time}.ogg`;
    if (!path.extname(file)) file += '.ogg';
    const root = this.service.config.recordingsDir;
    const resolved = path.isAbsolute(file) ? path.normalize(file) : path.resolve(root, file);
    if (!path.isAbsolute(file) && !resolved.startsWith(root + path.sep)) {
      throw new TwirpError('invalid_argument', 'filepath leaves the recordings directory');
    }
    return resolved;
  }

  start(request) {
    const room = this.service.rooms.get(request.roomName);
    if (!room) throw new TwirpError('not_found', 'room not found');
    if (request.videoOnly) throw new TwirpError('invalid_argument', 'only audio recordings are supported');
    const filepath = this.resolvePath(request);
    fs.mkdirSync(path.dirname(filepath), { recursive: true });
    let recording;
    try {
      recording = new Recording(this, room, request, filepath);
    } catch (err) {
      throw new TwirpError(err?.code === 'EEXIST' ? 'failed_precondition' : 'internal',
        err?.code === 'EEXIST' ? 'the file already exists' : 'could not open the file');
    }
    this.active.set(recording.egressId, recording);
    this.log(`recording ${recording.egressId} of ${room.name} to ${filepath}`);
    const info = recording.info();
    this.service.webhooks.send('egress_started', { room: room.info(), egressInfo: info });
    return info;
  }

  stop(egressId) {
    const recording = this.active.get(egressId);
    if (!recording) throw new TwirpError('not_found', 'egress not found');
    return this.end(recording);
  }

  end(recording) {
    this.active.delete(recording.egressId);
    recording.finish();
    const info = recording.info();
    this.log(`recording ${recording.egressId} ended: ${recording.filepath}`);
    this.service.webhooks.send('egress_ended', { room: recording.room.info(), egressInfo: info });
    return info;
  }

  roomFinished(roomName) {
    for (const recording of [...this.active.values()]) if (recording.room.name === roomName) this.end(recording);
  }

  async stopAll() {
    for (const recording of [...this.active.values()]) this.end(recording);
  }
}
