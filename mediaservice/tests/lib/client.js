// The test page's side: an unmodified livekit-client joining the service, plus probes the
// tests read (what arrived, whether frames decode, whether the audio is loud).
/* global LivekitClient */
const { Room, RoomEvent, Track } = LivekitClient;
const probes = new Map(); // "<identity>/<source>" -> { frames, level }
const events = [];
let room;

window.mediaTest = {
  async join(url, token) {
    room = new Room({ adaptiveStream: false, dynacast: false });
    room.on(RoomEvent.TrackSubscribed, (track, pub, participant) => attachProbe(track, participant));
    room.on(RoomEvent.TrackUnsubscribed, (track, pub, participant) => {
      probes.delete(`${participant.identity}/${track.source}`);
      events.push(`unsubscribed ${participant.identity}/${track.source}`);
    });
    room.on(RoomEvent.ParticipantDisconnected, (p) => events.push(`left ${p.identity}`));
    room.on(RoomEvent.Disconnected, (reason) => events.push(`disconnected ${reason}`));
    room.on(RoomEvent.Reconnecting, () => events.push('reconnecting'));
    room.on(RoomEvent.SignalReconnecting, () => events.push('signal reconnecting'));
    room.on(RoomEvent.ActiveSpeakersChanged, (speakers) => events.push(`speakers ${speakers.map((s) => s.identity).join(',')}`));
    const started = performance.now();
    await room.connect(url, token, { autoSubscribe: true });
    return { sid: room.localParticipant.sid, connectMs: performance.now() - started };
  },
  async enable({ mic = false, camera = false, screen = false, width = 640, height = 480 }) {
    if (mic) await room.localParticipant.setMicrophoneEnabled(true);
    if (camera) {
      await room.localParticipant.setCameraEnabled(true, { resolution: { width, height, frameRate: 30 } });
    }
    if (screen) await room.localParticipant.setScreenShareEnabled(true, { audio: false });
    return [...room.localParticipant.trackPublications.values()].map((p) => p.source);
  },
  async disable({ mic = false, camera = false, screen = false }) {
    if (mic) await room.localParticipant.setMicrophoneEnabled(false);
    if (camera) await room.localParticipant.setCameraEnabled(false);
    if (screen) await room.localParticipant.setScreenShareEnabled(false);
  },
  remotes() {
    if (!room) return [];
    return [...room.remoteParticipants.values()].map((p) => ({
      identity: p.identity, name: p.name,
      tracks: [...p.trackPublications.values()].map((t) => ({ source: t.source, subscribed: t.isSubscribed, muted: t.isMuted })),
    }));
  },
  // What the receiver decoded of that participant's track: frames, and the audio level (0..1).
  async probe(identity, source) {
    const p = probes.get(`${identity}/${source}`);
    if (!p) return null;
    const s = await inbound(p.track);
    return { frames: s?.framesDecoded ?? 0, level: s?.audioLevel ?? 0, energy: s?.totalAudioEnergy ?? 0, packets: s?.packetsReceived ?? 0 };
  },
  // Samples the receiver's statistics of that track every 250 ms for `ms` of page time, so a
  // test can see whether frames kept coming (the page's own clock: a busy test process does not
  // stretch the gaps).
  async watch(identity, source, ms) {
    const samples = [];
    const until = performance.now() + ms;
    for (;;) {
      const p = probes.get(`${identity}/${source}`);
      const s = p ? await inbound(p.track) : null;
      samples.push({
        at: performance.now(), frames: s?.framesDecoded ?? 0, packets: s?.packetsReceived ?? 0,
        freezes: s?.freezeCount ?? 0, frozen: s?.totalFreezesDuration ?? 0,
        // For the failure message: what became of the packets that were not decoded.
        received: s?.framesReceived ?? 0, dropped: s?.framesDropped ?? 0, lost: s?.packetsLost ?? 0,
        nacks: s?.nackCount ?? 0, plis: s?.pliCount ?? 0, keys: s?.keyFramesDecoded ?? 0,
      });
      if (performance.now() >= until) return samples;
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
  },
  // The key frames this page's camera was asked for, over all its layers.
  async keyFrameRequests() {
    const pub = [...room.localParticipant.trackPublications.values()].find((p) => p.source === Track.Source.Camera);
    const report = await pub?.track?.sender?.getStats();
    let count = 0;
    report?.forEach((s) => { if (s.type === 'outbound-rtp') count += (s.pliCount ?? 0) + (s.firCount ?? 0); });
    return count;
  },
  // When the first frame of that track was decoded (checked every 10 ms), in page time.
  async firstFrame(identity, source, timeoutMs = 60000) {
    const until = performance.now() + timeoutMs;
    while (performance.now() < until) {
      if (((await this.probe(identity, source))?.frames ?? 0) > 0) return performance.now();
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    throw new Error(`no frame of ${identity}/${source}`);
  },
  events: () => events.slice(),
  state: () => room?.state,
  async leave() { await room?.disconnect(); },
  now: () => performance.now(),
};

function attachProbe(track, participant) {
  const key = `${participant.identity}/${track.source}`;
  events.push(`subscribed ${key}`);
  // The element plays the track as the app would; the receiver's statistics say what was decoded.
  const element = track.attach();
  // Audio is played (the receiver measures its level only on the way out); video stays silent.
  element.muted = track.kind === Track.Kind.Video;
  const probe = { track };
  if (track.kind === Track.Kind.Video) element.width = 160;
  document.getElementById('tiles').appendChild(element);
  element.play().catch(() => {});
  probes.set(key, probe);
}

async function inbound(track) {
  const report = await track.receiver?.getStats();
  let found = null;
  report?.forEach((s) => { if (s.type === 'inbound-rtp' && s.kind === track.kind) found = s; });
  return found;
}

// The floor for joining: two peer connections inside this page, camera to video element,
// no server between them. Answers the milliseconds from start to the first painted frame.
window.directFirstFrame = async () => {
  const started = performance.now();
  const stream = await navigator.mediaDevices.getUserMedia({ video: { width: 640, height: 480 } });
  const a = new RTCPeerConnection();
  const b = new RTCPeerConnection();
  a.onicecandidate = (e) => e.candidate && b.addIceCandidate(e.candidate);
  b.onicecandidate = (e) => e.candidate && a.addIceCandidate(e.candidate);
  const video = document.createElement('video');
  video.muted = true;
  const painted = new Promise((resolve) => { video.requestVideoFrameCallback(() => resolve(performance.now())); });
  b.ontrack = (e) => { video.srcObject = e.streams[0]; video.play().catch(() => {}); };
  for (const t of stream.getTracks()) a.addTrack(t, stream);
  await a.setLocalDescription();
  await b.setRemoteDescription(a.localDescription);
  await b.setLocalDescription();
  await a.setRemoteDescription(b.localDescription);
  const at = await painted;
  for (const t of stream.getTracks()) t.stop();
  a.close(); b.close();
  return at - started;
};
