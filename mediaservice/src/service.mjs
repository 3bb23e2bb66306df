// The service: rooms by name, the HTTP server carrying signalling, validation and the
// server API, and the webhooks and recordings beside them.
import http from 'node:http';
import { WebSocketServer } from 'ws';
import { Room } from './room.mjs';
import { Participant } from './participant.mjs';
import { Webhooks } from './webhooks.mjs';
import { EgressManager } from './egress.mjs';
import { verifyJoinToken, TokenError } from './tokens.mjs';
import { handleTwirp } from './twirp.mjs';
import {
  SignalResponse, JoinResponse, ServerInfo, ServerInfo_Edition, ClientConfiguration,
  WrappedJoinRequest, WrappedJoinRequest_Compression, JoinRequest,
} from '@livekit/protocol';
import { gunzipSync } from 'node:zlib';

export const SERVER_VERSION = '1.9.0';
export const PROTOCOL_VERSION = 16;
const MAX_MESSAGE_BYTES = 1 << 20;

export class MediaService {
  constructor(config, { log = (...a) => console.log('[media]', ...a) } = {}) {
    this.config = config;
    this.log = log;
    this.rooms = new Map();
    this.webhooks = new Webhooks(config, log);
    this.egress = new EgressManager(this, log);
    this.http = http.createServer((req, res) => this.onRequest(req, res));
    // Idle keep-alive connections outlive the callers' own idle timers, so a caller never
    // reuses a connection at the moment this side closes it.
    this.http.keepAliveTimeout = 65_000;
    this.http.headersTimeout = 66_000;
    this.wss = new WebSocketServer({ noServer: true, maxPayload: MAX_MESSAGE_BYTES });
    this.http.on('upgrade', (req, socket, head) => this.onUpgrade(req, socket, head));
  }

  listen() {
    return new Promise((resolve, reject) => {
      this.http.once('error', reject);
      this.http.listen(this.config.port, this.config.host, () => {
        this.port = this.http.address().port;
        resolve(this.port);
      });
    });
  }

  async close() {
    for (const room of [...this.rooms.values()]) room.closeAll(undefined);
    await this.egress.stopAll();
    await this.webhooks.idle();
    for (const ws of this.wss.clients) ws.terminate();
    await new Promise((resolve) => this.http.close(resolve));
    this.http.closeAllConnections?.();
  }

  room(name, create) {
    let room = this.rooms.get(name);
    if (!room && create) {
      room = new Room(this, name);
      this.rooms.set(name, room);
      this.log(`room ${name} started`);
      room.notify('room_started');
    }
    return room;
  }

  closeRoom(room) {
    if (this.rooms.get(room.name) !== room) return;
    this.egress.roomFinished(room.name);
    this.rooms.delete(room.name);
    room.dispose();
    this.log(`room ${room.name} finished`);
    room.notify('room_finished');
  }

  // --- HTTP ---------------------------------------------------------------------------------

  async onRequest(req, res) {
    const url = new URL(req.url, 'http://localhost');
    try {
      if (req.method === 'GET' && (url.pathname === '/' || url.pathname === '/healthz')) {
        return text(res, 200, 'OK');
      }
      if (req.method === 'GET' && url.pathname === '/rtc/validate') {
        await verifyJoinToken(url.searchParams.get('access_token'), this.config, url.searchParams.get('room'));
        return text(res, 200, 'success');
      }
      if (url.pathname.startsWith('/twirp/')) return await handleTwirp(this, req, res, url);
      return text(res, 404, 'not found');
    } catch (err) {
      if (err instanceof TokenError) return text(res, 401, err.message);
      this.log('request failed:', err?.stack ?? err);
      if (!res.headersSent) text(res, 500, 'internal error');
    }
  }

  async onUpgrade(req, socket, head) {
    const url = new URL(req.url, 'http://localhost');
    // Only the two-connection signalling path: a client that tries the single-connection
    // one (/rtc/v1) first is told it is missing and falls back to this one.
    if (url.pathname !== '/rtc') return refuse(socket, 404, 'not found');
    let grant;
    let joinRequest = null;
    try {
      grant = await verifyJoinToken(url.searchParams.get('access_token'), this.config, url.searchParams.get('room'));
    } catch (err) {
      return refuse(socket, 401, err instanceof TokenError ? err.message : 'invalid token');
    }
    try {
      joinRequest = readJoinRequest(url.searchParams.get('join_request'));
    } catch {
      return refuse(socket, 400, 'malformed join request');
    }
    this.wss.handleUpgrade(req, socket, head, (ws) => this.join(ws, grant, joinRequest));
  }

  join(ws, grant, joinRequest) {
    if (joinRequest?.metadata) grant.metadata = joinRequest.metadata;
    if (joinRequest?.participantAttributes) Object.assign(grant.attributes, joinRequest.participantAttributes);
    const room = this.room(grant.room, true);
    const participant = new Participant(room, grant, ws, this.log);
    ws.on('message', (data) => participant.onMessage(data));
    ws.on('close', () => room.removeParticipant(participant, 'signal closed'));
    ws.on('error', () => room.removeParticipant(participant, 'signal error'));
    const others = [...room.participants.values()].filter((p) => p.identity !== grant.identity && !p.grant.hidden);
    const join = new JoinResponse({
      room: room.info(), participant: participant.info(), otherParticipants: others.map((p) => p.info()),
      serverVersion: SERVER_VERSION, subscriberPrimary: false,
      pingInterval: this.config.pingInterval, pingTimeout: this.config.pingTimeout,
      serverInfo: new ServerInfo({ edition: ServerInfo_Edition.Standard, version: SERVER_VERSION, protocol: PROTOCOL_VERSION, nodeId: 'kelvora-dev' }),
      clientConfiguration: new ClientConfiguration({}),
    });
    ws.send(new SignalResponse({ message: { case: 'join', value: join } }).toBinary());
    room.addParticipant(participant);
    participant.alive();
    this.log(`${room.name}: ${grant.identity} joined`);
    // A join may carry the first tracks and the publisher's offer, to save a round trip.
    for (const add of joinRequest?.addTrackRequests ?? []) participant.onAddTrack(add);
    if (joinRequest?.publisherOffer?.sdp) {
      participant.onPublisherOffer(joinRequest.publisherOffer)
        .catch((err) => this.log(`join offer of ${grant.identity} failed:`, err?.message ?? err));
    }
  }
}

// The join request of the /rtc/v1 form: base64url of a wrapped, maybe gzipped, JoinRequest.
function readJoinRequest(param) {
  if (!param) return null;
  const wrapped = WrappedJoinRequest.fromBinary(Buffer.from(param, 'base64url'));
  const bytes = wrapped.compression === WrappedJoinRequest_Compression.GZIP
    ? gunzipSync(wrapped.joinRequest, { maxOutputLength: MAX_MESSAGE_BYTES }) : wrapped.joinRequest;
  return JoinRequest.fromBinary(bytes);
}

function text(res, status, body) {
  // Validation is read by pages of other origins (the client's), so it allows them.
  res.writeHead(status, {
    'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(body),
    'Access-Control-Allow-Origin': '*',
  });
  res.end(body);
}

function refuse(socket, status, message) {
  const reason = { 400: 'Bad Request', 401: 'Unauthorized' }[status] ?? 'Not Found';
  socket.end(`HTTP/1.1 ${status} ${reason}\r\nContent-Type: text/plain\r\nContent-Length: ${Buffer.byteLength(message)}\r\nConnection: close\r\n\r\n${message}`);
}
