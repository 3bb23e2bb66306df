// The server API the devserver calls: Twirp over HTTP, JSON or protobuf bodies, a Bearer token
// signed with the API key and secret.
import {
  ListRoomsRequest, ListRoomsResponse, ListParticipantsRequest, ListParticipantsResponse,
  RoomParticipantIdentity, RemoveParticipantResponse, DeleteRoomRequest, DeleteRoomResponse,
  RoomCompositeEgressRequest, StopEgressRequest, DisconnectReason,
} from '@livekit/protocol';
import { verifyToken, TokenError } from './tokens.mjs';

const MAX_BODY_BYTES = 64 * 1024;

export class TwirpError extends Error {
  constructor(code, message) { super(message); this.code = code; }
}

const STATUS = {
  invalid_argument: 400, malformed: 400, unauthenticated: 401, permission_denied: 403,
  not_found: 404, bad_route: 404, failed_precondition: 412, internal: 500,
};

const METHODS = {
  'livekit.RoomService/ListRooms': {
    input: ListRoomsRequest, grant: (g) => g.roomList === true || g.roomAdmin === true,
    run: (service, req) => new ListRoomsResponse({
      rooms: [...service.rooms.values()].filter((r) => req.names.length === 0 || req.names.includes(r.name)).map((r) => r.info()),
    }),
  },
  'livekit.RoomService/ListParticipants': {
    input: ListParticipantsRequest, grant: (g, req) => adminOf(g, req.room),
    run: (service, req) => new ListParticipantsResponse({
      participants: [...requireRoom(service, req.room).participants.values()].map((p) => p.info()),
    }),
  },
  'livekit.RoomService/RemoveParticipant': {
    input: RoomParticipantIdentity, grant: (g, req) => adminOf(g, req.room),
    run: (service, req) => {
      const room = requireRoom(service, req.room);
      const participant = room.byIdentity(req.identity);
      if (!participant) throw new TwirpError('not_found', 'participant not found');
      room.removeParticipant(participant, 'removed', DisconnectReason.PARTICIPANT_REMOVED);
      return new RemoveParticipantResponse();
    },
  },
  'livekit.RoomService/DeleteRoom': {
    input: DeleteRoomRequest, grant: (g, req) => adminOf(g, req.room),
    run: (service, req) => {
      requireRoom(service, req.room).closeAll(DisconnectReason.ROOM_DELETED);
      return new DeleteRoomResponse();
    },
  },
  'livekit.Egress/StartRoomCompositeEgress': {
    input: RoomCompositeEgressRequest, grant: (g, req) => g.roomRecord === true && roomMatches(g, req.roomName),
    run: (service, req) => service.egress.start(req),
  },
  'livekit.Egress/StopEgress': {
    input: StopEgressRequest, grant: (g) => g.roomRecord === true,
    run: (service, req) => service.egress.stop(req.egressId),
  },
};

const roomMatches = (grant, room) => !grant.room || grant.room === room;
const adminOf = (grant, room) => grant.roomAdmin === true && roomMatches(grant, room);

function requireRoom(service, name) {
  if (!name) throw new TwirpError('invalid_argument', 'room is required');
  const room = service.rooms.get(name);
  if (!room) throw new TwirpError('not_found', 'room not found');
  return room;
}

async function readBody(req) {
  const chunks = [];
  let size = 0;
  for await (const chunk of req) {
    size += chunk.length;
    if (size > MAX_BODY_BYTES) throw new TwirpError('malformed', 'request body too large');
    chunks.push(chunk);
  }
  return Buffer.concat(chunks);
}

export async function handleTwirp(service, req, res, url) {
  const isProto = (req.headers['content-type'] ?? '').startsWith('application/protobuf');
  try {
    const method = METHODS[url.pathname.slice('/twirp/'.length)];
    if (req.method !== 'POST' || !method) throw new TwirpError('bad_route', `no method ${req.method} ${url.pathname}`);
    const auth = req.headers.authorization ?? '';
    if (!auth.startsWith('Bearer ')) throw new TwirpError('unauthenticated', 'missing bearer token');
    let claims;
    try {
      claims = await verifyToken(auth.slice(7), service.config);
    } catch (err) {
      throw new TwirpError('unauthenticated', err instanceof TokenError ? err.message : 'invalid token');
    }
    const body = await readBody(req);
    let input;
    try {
      input = isProto ? method.input.fromBinary(body)
        : method.input.fromJsonString(body.length ? body.toString('utf8') : '{}', { ignoreUnknownFields: true });
    } catch (err) {
      throw new TwirpError('malformed', `bad request body: ${err.message}`);
    }
    if (!method.grant(claims.video ?? {}, input)) throw new TwirpError('permission_denied', 'token does not grant this');
    const output = await method.run(service, input);
    const payload = isProto ? Buffer.from(output.toBinary()) : output.toJsonString({ emitDefaultValues: true });
    res.writeHead(200, { 'Content-Type': isProto ? 'application/protobuf' : 'application/json' });
    res.end(payload);
  } catch (err) {
    const e = err instanceof TwirpError ? err : new TwirpError('internal', 'internal error');
    if (!(err instanceof TwirpError)) service.log('twirp failed:', err?.stack ?? err);
    const body = JSON.stringify({ code: e.code, msg: e.message });
    res.writeHead(STATUS[e.code] ?? 500, { 'Content-Type': 'application/json' });
    res.end(body);
  }
}
