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
  probe(identity, source) {
    const p = probes.get(`${identity}/${source}`);
    return p ? { frames: p.frames(), level: p.level(), firstFrameAt: p.firstFrameAt } : null;
  },
  events: () => events.slice(),
  state: () => room?.state,
  async leave() { await room?.disconnect(); },
  now: () => performance.now(),
};

function attachProbe(track, participant) {
  const key = `${participant.identity}/${track.source}`;
  events.push(`subscribed ${key}`);
  if (track.kind === Track.Kind.Video) {
    const video = track.attach();
    video.muted = true;
    video.width = 160;
    document.getElementById('tiles').appendChild(video);
    let frames = 0;
    const probe = { frames: () => frames, level: () => 0, firstFrameAt: null };
    const onFrame = () => {
      frames += 1;
      if (probe.firstFrameAt === null) probe.firstFrameAt = performance.now();
      video.requestVideoFrameCallback(onFrame);
    };
    video.requestVideoFrameCallback(onFrame);
    video.play().catch(() => {});
    probes.set(key, probe);
  } else {
    // The level of the received stream itself, read through Web Audio.
    const ctx = new AudioContext();
    const source = ctx.createMediaStreamSource(new MediaStream([track.mediaStreamTrack]));
    const analyser = ctx.createAnalyser();
    analyser.fftSize = 2048;
    source.connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    // Chromium plays a remote WebRTC stream into Web Audio only once an element plays it too.
    const audio = track.attach();
    audio.muted = true;
    audio.play().catch(() => {});
    ctx.resume().catch(() => {});
    let peak = 0;
    setInterval(() => {
      analyser.getFloatTimeDomainData(samples);
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
    }, 50);
    probes.set(key, { frames: () => 0, level: () => peak, firstFrameAt: null });
  }
}
