// Peer connection settings shared by the publisher and subscriber sides.
import {
  Connection, UdpTransport, RTCPeerConnection, RTCRtpCodecParameters, useNACK, usePLI, useFIR,
  useSdesMid, useSdesRTPStreamId, useRepairedRtpStreamId, useAbsSendTime, useAudioLevelIndication,
} from 'werift';

// The ICE layer falls back to a public STUN server when none is configured. It is out of reach
// here (and of no use for clients on this machine or network), and asking it holds every
// gathering up for its five-second timeout; so with no server configured, none is asked.
const gatherCandidates = Connection.prototype.gatherCandidates;
Connection.prototype.gatherCandidates = function gatherHostCandidates(...args) {
  if (this.options.stunServer === undefined) this.stunServer = undefined;
  return gatherCandidates.apply(this, args);
};

// The service is one JavaScript thread: while it is busy (a burst of key frames, a machine under
// load) packets wait in the socket, and the system's default buffer (about 200 KB, a second of
// two cameras) overflowed and lost them. Larger buffers ride out such a pause; the system caps
// them at its own maximum.
const SOCKET_BUFFER_BYTES = 4 << 20;
const initUdp = UdpTransport.prototype.init;
UdpTransport.prototype.init = async function initWithLargerBuffers(...args) {
  await initUdp.apply(this, args);
  this.socket.setRecvBufferSize(SOCKET_BUFFER_BYTES);
  this.socket.setSendBufferSize(SOCKET_BUFFER_BYTES);
};

export const AUDIO_LEVEL_URI = 'urn:ietf:params:rtp-hdrext:ssrc-audio-level';

// One codec per kind keeps forwarding a copy: what a publisher sends, every subscriber decodes.
// No transport-wide congestion control: the library answers it per receiver, with the other
// streams' packets reported lost and arrival times off by up to 64 ms, and the browser's estimate
// collapsed a publisher's bitrate within seconds (layers paused, frames stalled). Without it the
// browser estimates from the receiver reports' loss, which on these links stays at zero.
function peerConfig(host) {
  const mid = useSdesMid();
  return {
    codecs: {
      audio: [new RTCRtpCodecParameters({
        mimeType: 'audio/opus', clockRate: 48000, channels: 2, payloadType: 111,
        parameters: 'minptime=10;useinbandfec=1', rtcpFeedback: [],
      })],
      video: [new RTCRtpCodecParameters({
        mimeType: 'video/VP8', clockRate: 90000, payloadType: 96,
        rtcpFeedback: [useNACK(), usePLI(), useFIR()],
      })],
    },
    // One object per extension shared by both kinds: the library numbers the entries in list
    // order, and a shared one ends with one number. Within a BUNDLE an extension must have one
    // number; with two, the browser routed no audio at all.
    headerExtensions: {
      audio: [mid, useAudioLevelIndication()],
      video: [mid, useSdesRTPStreamId(), useRepairedRtpStreamId(), useAbsSendTime()],
    },
    iceUseIpv6: false,
    iceServers: [],
    bundlePolicy: 'max-bundle',
    // Loopback is left out of gathering by default; a client on this machine may only reach it.
    iceAdditionalHostAddresses: host && host !== '0.0.0.0' ? [host] : ['127.0.0.1'],
  };
}

export function createPeer(host) {
  return new RTCPeerConnection(peerConfig(host));
}

// The library tracks a receiver's lost packets with one tracker for all its streams. A simulcast
// camera sends each layer with its own numbering through one receiver, so the tracker jumped
// between numberings: it asked the publisher again for packets of one layer under the other's
// number, and a packet lost on the way in was never asked for again; the subscriber then waited
// some seconds for a key frame. One tracker per stream (the library's own, by its constructor).
export function trackLossPerStream(receiver) {
  const Tracker = receiver.nack.constructor;
  receiver.nack.close();
  const byStream = new Map();
  receiver.nack = {
    addPacket(packet) {
      let tracker = byStream.get(packet.header.ssrc);
      if (!tracker) {
        tracker = new Tracker(receiver);
        byStream.set(packet.header.ssrc, tracker);
      }
      tracker.addPacket(packet);
    },
    close() {
      for (const tracker of byStream.values()) tracker.close();
      byStream.clear();
    },
  };
}

// mid -> { trackId, streamId } from the a=msid lines of a session description.
export function msidByMid(sdp) {
  const out = new Map();
  let mid = null;
  for (const line of sdp.split(/\r?\n/)) {
    if (line.startsWith('m=')) mid = null;
    else if (line.startsWith('a=mid:')) mid = line.slice(6).trim();
    else if (line.startsWith('a=msid:') && mid !== null) {
      const [streamId, trackId] = line.slice(7).trim().split(/\s+/);
      out.set(mid, { streamId, trackId });
    }
  }
  return out;
}

// mid -> sendrecv | sendonly | recvonly | inactive.
export function directionByMid(sdp) {
  const out = new Map();
  let mid = null;
  let direction = 'sendrecv';
  const flush = () => { if (mid !== null) out.set(mid, direction); };
  for (const line of sdp.split(/\r?\n/)) {
    if (line.startsWith('m=')) { flush(); mid = null; direction = 'sendrecv'; }
    else if (line.startsWith('a=mid:')) mid = line.slice(6).trim();
    else if (/^a=(sendrecv|sendonly|recvonly|inactive)$/.test(line.trim())) direction = line.trim().slice(2);
  }
  flush();
  return out;
}

// Leaves rejected sections (port 0, the tracks that were removed) out of the BUNDLE group:
// a group led by a rejected section makes the browser refuse the whole offer.
export function dropRejectedFromBundle(sdp) {
  const rejected = new Set();
  let port = null;
  for (const line of sdp.split(/\r?\n/)) {
    if (line.startsWith('m=')) port = line.split(' ')[1];
    else if (line.startsWith('a=mid:') && port === '0') rejected.add(line.slice(6).trim());
  }
  if (rejected.size === 0) return sdp;
  return sdp.replace(/^a=group:BUNDLE (.*?)\r?\n/m, (line, mids) => {
    const kept = mids.trim().split(/\s+/).filter((m) => !rejected.has(m));
    return kept.length ? `a=group:BUNDLE ${kept.join(' ')}\r\n` : '';
  });
}

// The id a session description gave an RTP header extension, or undefined.
export function extensionId(sdp, uri) {
  const m = sdp.match(new RegExp(`a=extmap:(\\d+)(?:/\\w+)? ${uri.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`));
  return m ? Number(m[1]) : undefined;
}
