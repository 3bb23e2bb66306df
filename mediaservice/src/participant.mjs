// One participant's signalling session: the WebSocket, the publisher connection (their media
// to us) and the subscriber connection (everyone else's media to them).
import { randomBytes } from 'node:crypto';
import {
  SignalRequest, SignalResponse, SessionDescription, TrickleRequest, SignalTarget,
  ParticipantInfo, ParticipantInfo_State, ParticipantPermission, TrackInfo, TrackType,
  TrackSource, TrackPublishedResponse, LeaveRequest, LeaveRequest_Action, DisconnectReason,
  Pong,
} from '@livekit/protocol';
import { MediaStreamTrack } from 'werift';
import {
  createPeer, msidByMid, directionByMid, dropRejectedFromBundle, extensionId, trackLossPerStream, AUDIO_LEVEL_URI,
} from './rtc.mjs';
import { Forwarder } from './forwarder.mjs';

export const newId = (prefix) => prefix + randomBytes(9).toString('base64url');

const SOURCE_NAMES = {
  [TrackSource.CAMERA]: 'camera', [TrackSource.MICROPHONE]: 'microphone',
  [TrackSource.SCREEN_SHARE]: 'screen_share', [TrackSource.SCREEN_SHARE_AUDIO]: 'screen_share_audio',
};

export class Participant {
  constructor(room, grant, ws, log) {
    this.room = room;
    this.grant = grant;
    this.ws = ws;
    this.log = log;
    this.sid = newId('PA_');
    this.identity = grant.identity;
    this.joinedAt = Date.now();
    this.version = 1;
    this.published = new Map(); // track sid -> publication
    this.downTracks = new Map(); // track sid -> { transceiver, local }
    this.publisher = null;
    this.subscriber = null;
    this.subNegotiating = false;
    this.subPending = false;
    this.subReady = false;
    this.waitingSubs = [];
    this.offerId = 0;
    this.closed = false;
    this.audioLevelId = undefined;
  }

  info() {
    const g = this.grant;
    return new ParticipantInfo({
      sid: this.sid, identity: this.identity, name: g.name, metadata: g.metadata,
      attributes: g.attributes, state: ParticipantInfo_State.ACTIVE,
      joinedAt: BigInt(Math.floor(this.joinedAt / 1000)), joinedAtMs: BigInt(this.joinedAt),
      version: this.version, isPublisher: this.published.size > 0,
      tracks: [...this.published.values()].map((p) => p.info),
      permission: new ParticipantPermission({
        canSubscribe: g.canSubscribe, canPublish: g.canPublish, canPublishData: g.canPublishData,
        hidden: g.hidden, canPublishSources: [],
      }),
    });
  }

  changed() { this.version += 1; this.room.broadcastUpdate(this); }

  send(message) {
    if (this.closed || this.ws.readyState !== 1) return;
    this.ws.send(new SignalResponse({ message }).toBinary());
  }

  // A client pings every few seconds; one that goes quiet for the timeout is gone, even if
  // its socket never closed (a machine that dropped off the network).
  alive() {
    clearTimeout(this.silenceTimer);
    const timeout = this.room.service.config.pingTimeout * 1000;
    this.silenceTimer = setTimeout(() => this.room.removeParticipant(this, 'ping timeout'), timeout);
    this.silenceTimer.unref();
  }

  async onMessage(data) {
    this.alive();
    let req;
    try {
      req = SignalRequest.fromBinary(new Uint8Array(data));
    } catch {
      this.log('bad signal message from', this.identity);
      return;
    }
    const { case: kind, value } = req.message;
    try {
      switch (kind) {
        case 'offer': return await this.onPublisherOffer(value);
        case 'answer': return await this.onSubscriberAnswer(value);
        case 'trickle': return await this.onTrickle(value);
        case 'addTrack': return this.onAddTrack(value);
        case 'mute': return this.room.setMuted(this, value.sid, value.muted);
        case 'leave': return this.room.removeParticipant(this, 'left');
        case 'ping': return this.send({ case: 'pong', value: BigInt(Date.now()) });
        case 'pingReq':
          return this.send({ case: 'pongResp', value: new Pong({ lastPingTimestamp: value.timestamp, timestamp: BigInt(Date.now()) }) });
        case 'updateMetadata':
          if (value.name) this.grant.name = value.name;
          if (value.metadata) this.grant.metadata = value.metadata;
          return this.changed();
        default: return undefined; // subscription settings, layers, sync state: nothing to do here
      }
    } catch (err) {
      this.log(`signal ${kind} from ${this.identity} failed:`, err?.message ?? err);
    }
  }

  // --- publishing -------------------------------------------------------------------------

  onAddTrack(req) {
    const source = req.source;
    const allowedSources = this.grant.canPublishSources;
    if (!this.grant.canPublish || (allowedSources.length > 0 && !allowedSources.includes(SOURCE_NAMES[source]))) {
      this.log(`${this.identity} may not publish ${SOURCE_NAMES[source] ?? 'this track'}`);
      return;
    }
    const video = req.type === TrackType.VIDEO;
    const info = new TrackInfo({
      sid: newId('TR_'), type: req.type, name: req.name, muted: req.muted, source,
      width: req.width, height: req.height, layers: req.layers, simulcast: req.layers.length > 1,
      mimeType: video ? 'video/VP8' : 'audio/opus', disableDtx: req.disableDtx, stereo: req.stereo,
      stream: req.stream,
    });
    const publication = { info, cid: req.cid, forwarder: null, sources: new Set(), live: false, transceiver: null };
    this.published.set(info.sid, publication);
    this.send({ case: 'trackPublished', value: new TrackPublishedResponse({ cid: req.cid, track: info }) });
    this.changed();
    this.room.notify('track_published', this, info);
  }

  ensurePublisher() {
    if (this.publisher) return this.publisher;
    const pc = createPeer(this.room.service.config.host);
    this.publisher = pc;
    pc.onIceCandidate.subscribe((c) => c && this.sendTrickle(c, SignalTarget.PUBLISHER));
    pc.ontrack = ({ transceiver }) => this.onRemoteTransceiver(transceiver);
    pc.connectionStateChange.subscribe((state) => {
      if (state === 'failed' || state === 'closed') this.room.removeParticipant(this, 'connection ' + state);
    });
    return pc;
  }

  async onPublisherOffer(desc) {
    const pc = this.ensurePublisher();
    if (process.env.MEDIA_DUMP_SDP) this.log('OFFER', desc.sdp);
    await pc.setRemoteDescription({ type: 'offer', sdp: desc.sdp });
    this.publisherMsid = msidByMid(desc.sdp);
    this.audioLevelId = extensionId(desc.sdp, AUDIO_LEVEL_URI);
    // A track the client stopped sending is unpublished: its section no longer sends.
    const directions = directionByMid(desc.sdp);
    for (const publication of [...this.published.values()]) {
      const mid = publication.transceiver?.mid;
      if (mid !== undefined && mid !== null && publication.live && !/send/.test(directions.get(mid) ?? 'sendonly')) {
        this.room.unpublish(this, publication.info.sid);
      }
    }
    await pc.setLocalDescription(await pc.createAnswer());
    if (process.env.MEDIA_DUMP_SDP) this.log('ANSWER', pc.localDescription.sdp);
    this.send({ case: 'answer', value: new SessionDescription({ type: 'answer', sdp: pc.localDescription.sdp, id: desc.id }) });
  }

  // Matches an incoming transceiver to the publication announced for it (by the client's track id).
  findPublication(transceiver) {
    const trackId = transceiver.receiver.remoteTrackId ?? this.publisherMsid?.get(transceiver.mid)?.trackId;
    const kind = transceiver.kind === 'audio' ? TrackType.AUDIO : TrackType.VIDEO;
    const candidates = [...this.published.values()].filter((p) => p.info.type === kind);
    return candidates.find((p) => p.cid === trackId || p.info.sid === trackId)
      ?? candidates.find((p) => p.transceiver === null && !p.live);
  }

  onRemoteTransceiver(transceiver) {
    const publication = this.findPublication(transceiver);
    if (!publication) {
      this.log(`${this.identity}: media arrived for no announced track (mid ${transceiver.mid})`);
      return;
    }
    if (publication.transceiver === transceiver) return;
    publication.transceiver = transceiver;
    publication.info.mid = transceiver.mid ?? '';
    const kind = transceiver.kind;
    if (kind === 'video') trackLossPerStream(transceiver.receiver);
    const ssrcByRid = new Map();
    const requestKeyFrame = (rid) => {
      const ssrc = ssrcByRid.get(rid ?? '');
      if (ssrc !== undefined) transceiver.receiver.sendRtcpPLI(ssrc).catch(() => {});
    };
    publication.requestKeyFrame = () => {
      for (const ssrc of ssrcByRid.values()) transceiver.receiver.sendRtcpPLI(ssrc).catch(() => {});
    };
    publication.forwarder = new Forwarder(kind, (rtp) => this.room.relay(this, publication, rtp), requestKeyFrame);
    const attach = (track) => {
      if (publication.sources.has(track.uuid)) return;
      publication.sources.add(track.uuid);
      track.onReceiveRtp.subscribe((rtp) => {
        ssrcByRid.set(track.rid ?? '', rtp.header.ssrc);
        if (kind === 'audio') this.room.tapAudio(this, publication, rtp);
        publication.forwarder.push(track.rid, rtp);
      });
    };
    for (const track of transceiver.receiver.tracks) attach(track);
    transceiver.onTrack.subscribe((track) => attach(track));
    publication.live = true;
    this.room.publicationLive(this, publication);
  }

  // --- subscribing ------------------------------------------------------------------------

  ensureSubscriber() {
    if (this.subscriber) return this.subscriber;
    const pc = createPeer(this.room.service.config.host);
    this.subscriber = pc;
    // A data section negotiated first, alone, so it is the first section for the connection's
    // whole life. The first section leads the BUNDLE group; were it a track's, removing that
    // track would move the lead and the browser would close the transport under the rest.
    pc.createDataChannel('_reliable');
    pc.onIceCandidate.subscribe((c) => c && this.sendTrickle(c, SignalTarget.SUBSCRIBER));
    pc.connectionStateChange.subscribe((state) => {
      if (state === 'connected') for (const down of this.downTracks.values()) down.publication.requestKeyFrame?.();
      if (state === 'failed') this.room.removeParticipant(this, 'connection failed');
    });
    this.negotiateSubscriber();
    return pc;
  }

  subscribe(owner, publication) {
    if (!this.grant.canSubscribe || this.downTracks.has(publication.info.sid)) return;
    const pc = this.ensureSubscriber();
    // Tracks wait for the answer to the data-only first offer, which must stay first.
    if (!this.subReady) { this.waitingSubs.push([owner, publication]); return; }
    const sid = publication.info.sid;
    const local = new MediaStreamTrack({ kind: publication.transceiver.kind, id: sid });
    const transceiver = pc.addTransceiver(local, { direction: 'sendonly' });
    // The client reads "<participant sid>|<track sid>" from the stream id to place the track.
    transceiver.sender.streamId = `${owner.sid}|${sid}`;
    // A receiver's picture loss (1) or full intra request (4) is passed on to the publisher.
    transceiver.sender.onRtcp.subscribe((packet) => {
      if (packet.type === 206 && (packet.feedback?.count === 1 || packet.feedback?.count === 4)) publication.requestKeyFrame?.();
    });
    this.downTracks.set(sid, { transceiver, local, publication, owner });
    this.negotiateSubscriber();
  }

  unsubscribe(trackSid) {
    const down = this.downTracks.get(trackSid);
    if (!down) return;
    this.downTracks.delete(trackSid);
    down.local.stop();
    try { this.subscriber.removeTrack(down.transceiver.sender); } catch { /* already gone */ }
    this.negotiateSubscriber();
  }

  forward(trackSid, buffer) {
    this.downTracks.get(trackSid)?.local.writeRtp(buffer);
  }

  // One offer at a time: a change while one is out waits for its answer.
  negotiateSubscriber() {
    this.offerSubscriber().catch((err) => {
      if (!this.closed) this.log(`offer to ${this.identity} failed:`, err?.message ?? err);
    });
  }

  async offerSubscriber() {
    if (this.closed) return;
    if (this.subNegotiating) { this.subPending = true; return; }
    this.subNegotiating = true;
    const pc = this.subscriber;
    await pc.setLocalDescription(await pc.createOffer());
    const midToTrackId = {};
    for (const [sid, down] of this.downTracks) if (down.transceiver.mid) midToTrackId[down.transceiver.mid] = sid;
    this.offerId += 1;
    const sdp = dropRejectedFromBundle(pc.localDescription.sdp);
    this.send({ case: 'offer', value: new SessionDescription({ type: 'offer', sdp, id: this.offerId, midToTrackId }) });
  }

  async onSubscriberAnswer(desc) {
    if (!this.subscriber) return;
    await this.subscriber.setRemoteDescription({ type: 'answer', sdp: desc.sdp });
    this.subNegotiating = false;
    if (!this.subReady) {
      this.subReady = true;
      for (const [owner, publication] of this.waitingSubs.splice(0)) {
        if (owner.published.get(publication.info.sid) === publication) this.subscribe(owner, publication);
      }
    }
    for (const down of this.downTracks.values()) down.publication.requestKeyFrame?.();
    if (this.subPending) { this.subPending = false; this.negotiateSubscriber(); }
  }

  // --- ICE --------------------------------------------------------------------------------

  sendTrickle(candidate, target) {
    this.send({ case: 'trickle', value: new TrickleRequest({ candidateInit: JSON.stringify(candidate.toJSON()), target }) });
  }

  async onTrickle(req) {
    const pc = req.target === SignalTarget.SUBSCRIBER ? this.subscriber : this.publisher;
    if (!pc || !req.candidateInit) return;
    let init;
    try { init = JSON.parse(req.candidateInit); } catch { return; }
    if (!init?.candidate) return;
    await pc.addIceCandidate(init).catch(() => {}); // an unreachable candidate is no fault
  }

  // --- leaving ----------------------------------------------------------------------------

  close(reason, notifyClient) {
    if (this.closed) return;
    if (notifyClient) {
      this.send({ case: 'leave', value: new LeaveRequest({ canReconnect: false, reason, action: LeaveRequest_Action.DISCONNECT }) });
    }
    this.closed = true;
    clearTimeout(this.silenceTimer);
    for (const down of this.downTracks.values()) down.local.stop();
    this.downTracks.clear();
    this.publisher?.close().catch(() => {});
    this.subscriber?.close().catch(() => {});
    try { this.ws.close(1000); } catch { /* already closed */ }
  }
}

export { DisconnectReason };
