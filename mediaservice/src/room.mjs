// A room: its participants, the fan-out of every published track to every other participant,
// mute state, speaker detection, and the events the devserver hears about.
import {
  Room as RoomInfo, ParticipantUpdate, SpeakersChanged, SpeakerInfo, TrackType, TrackUnpublishedResponse,
  DisconnectReason,
} from '@livekit/protocol';
import { newId } from './participant.mjs';

const SPEAKER_INTERVAL_MS = 300;
// RFC 6464 levels are -dBov; a stream quieter than this counts as silent.
const SPEAKING_DBOV = 60;

export class Room {
  constructor(service, name) {
    this.service = service;
    this.name = name;
    this.sid = newId('RM_');
    this.createdAt = Date.now();
    this.participants = new Map(); // sid -> Participant
    this.audioTaps = new Set(); // (participant, publication, rtp) => void
    this.levels = new Map(); // participant sid -> { sum, count }
    this.speaking = new Map(); // participant sid -> level
    this.speakerTimer = setInterval(() => this.updateSpeakers(), SPEAKER_INTERVAL_MS);
    this.speakerTimer.unref();
  }

  info() {
    const list = [...this.participants.values()];
    return new RoomInfo({
      sid: this.sid, name: this.name, emptyTimeout: 0, departureTimeout: 0,
      creationTime: BigInt(Math.floor(this.createdAt / 1000)), creationTimeMs: BigInt(this.createdAt),
      numParticipants: list.length, numPublishers: list.filter((p) => p.published.size > 0).length,
      activeRecording: this.service.egress.isRecording(this.name),
    });
  }

  byIdentity(identity) {
    return [...this.participants.values()].find((p) => p.identity === identity);
  }

  others(participant) {
    return [...this.participants.values()].filter((p) => p !== participant);
  }

  addParticipant(participant) {
    // Added before the earlier connection of the same identity goes, so the room never empties.
    const previous = this.byIdentity(participant.identity);
    this.participants.set(participant.sid, participant);
    if (previous) this.removeParticipant(previous, 'duplicate identity', DisconnectReason.DUPLICATE_IDENTITY);
    this.broadcastUpdate(participant);
    this.notify('participant_joined', participant);
    if (participant.grant.canSubscribe) participant.ensureSubscriber();
    for (const other of this.others(participant)) {
      for (const publication of other.published.values()) {
        if (publication.live) participant.subscribe(other, publication);
      }
    }
  }

  removeParticipant(participant, why, reason = DisconnectReason.CLIENT_INITIATED) {
    if (!this.participants.has(participant.sid)) return;
    this.participants.delete(participant.sid);
    this.service.log(`${this.name}: ${participant.identity} left (${why})`);
    const notifyClient = reason !== DisconnectReason.CLIENT_INITIATED;
    participant.close(reason, notifyClient);
    for (const publication of participant.published.values()) {
      for (const other of this.participants.values()) other.unsubscribe(publication.info.sid);
      this.notify('track_unpublished', participant, publication.info);
    }
    this.levels.delete(participant.sid);
    const info = participant.info();
    info.state = 3; // DISCONNECTED
    info.version = participant.version + 1;
    info.tracks = [];
    for (const other of this.participants.values()) {
      other.send({ case: 'update', value: new ParticipantUpdate({ participants: [info] }) });
    }
    this.notify('participant_left', participant);
    if (this.participants.size === 0) this.service.closeRoom(this);
  }

  broadcastUpdate(participant) {
    const update = new ParticipantUpdate({ participants: [participant.info()] });
    for (const other of this.participants.values()) {
      if (other !== participant && !participant.grant.hidden) other.send({ case: 'update', value: update });
    }
    participant.send({ case: 'update', value: update });
  }

  publicationLive(owner, publication) {
    for (const other of this.others(owner)) other.subscribe(owner, publication);
  }

  // One serialisation per packet; each subscriber's sender reads its own copy.
  relay(owner, publication, rtp) {
    const buffer = rtp.serialize();
    for (const other of this.participants.values()) {
      if (other !== owner) other.forward(publication.info.sid, buffer);
    }
  }

  setMuted(participant, trackSid, muted) {
    const publication = participant.published.get(trackSid);
    if (!publication || publication.info.muted === muted) return;
    publication.info.muted = muted;
    participant.changed();
    this.notify(muted ? 'track_muted' : 'track_unmuted', participant, publication.info);
    if (!muted) publication.requestKeyFrame?.();
  }

  tapAudio(participant, publication, rtp) {
    if (publication.info.source === 2 /* microphone */ && !publication.info.muted && participant.audioLevelId) {
      const ext = rtp.header.extensions.find((e) => e.id === participant.audioLevelId);
      if (ext?.payload?.length) {
        const level = this.levels.get(participant.sid) ?? { sum: 0, count: 0 };
        level.sum += ext.payload[0] & 0x7f;
        level.count += 1;
        this.levels.set(participant.sid, level);
      }
    }
    for (const tap of this.audioTaps) tap(participant, publication, rtp);
  }

  updateSpeakers() {
    const now = new Map();
    for (const [sid, { sum, count }] of this.levels) {
      const dbov = count ? sum / count : 127;
      if (dbov < SPEAKING_DBOV) now.set(sid, Math.pow(10, -dbov / 20));
    }
    this.levels.clear();
    const changed = [];
    for (const [sid, level] of now) {
      if (!this.speaking.has(sid)) changed.push(new SpeakerInfo({ sid, level, active: true }));
    }
    for (const sid of this.speaking.keys()) {
      if (!now.has(sid)) changed.push(new SpeakerInfo({ sid, level: 0, active: false }));
    }
    this.speaking = now;
    if (changed.length === 0) return;
    const message = { case: 'speakersChanged', value: new SpeakersChanged({ speakers: changed }) };
    for (const p of this.participants.values()) p.send(message);
  }

  unpublish(participant, trackSid) {
    const publication = participant.published.get(trackSid);
    if (!publication) return;
    participant.published.delete(trackSid);
    for (const other of this.others(participant)) other.unsubscribe(trackSid);
    participant.send({ case: 'trackUnpublished', value: new TrackUnpublishedResponse({ trackSid }) });
    participant.changed();
    this.notify('track_unpublished', participant, publication.info);
  }

  notify(event, participant, track) {
    this.service.webhooks.send(event, { room: this.info(), participant: participant?.info(), track });
  }

  closeAll(reason) {
    for (const p of [...this.participants.values()]) this.removeParticipant(p, 'room deleted', reason);
  }

  dispose() {
    clearInterval(this.speakerTimer);
  }
}

export const isVideo = (info) => info.type === TrackType.VIDEO;
