import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startService } from './lib/service.mjs';
import { connectSignal } from './lib/signal.mjs';
import { startWebhookReceiver } from './lib/webhooks.mjs';
import { signToken } from '../src/tokens.mjs';

let svc;
let hooks;
before(async () => {
  hooks = await startWebhookReceiver({ apiKey: 'devkey', apiSecret: 'kelvora-dev-media-secret-change-me' });
  svc = await startService({ webhookUrl: hooks.url });
});
after(async () => { await svc.close(); await hooks.close(); });

const twirp = async (method, body, grant = { roomAdmin: true, roomList: true, roomRecord: true }, { token } = {}) => {
  const bearer = token ?? await signToken({ video: grant }, svc.config);
  const res = await fetch(`${svc.http}/twirp/livekit.${method}`, {
    method: 'POST', headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${bearer}` },
    body: typeof body === 'string' ? body : JSON.stringify(body),
  });
  return { status: res.status, body: await res.json() };
};
const about = (event, room, identity) => (e) => e.event === event && e.room?.name === room && (!identity || e.participant?.identity === identity);

test('a participant who joins sees those already there, and they see the newcomer', async () => {
  const first = await connectSignal(svc.url, await svc.token('amal', 'office-1', {}, { name: 'أمل' }));
  const second = await connectSignal(svc.url, await svc.token('basel', 'office-1'));
  assert.deepEqual(second.join.otherParticipants.map((p) => [p.identity, p.name]), [['amal', 'أمل']]);
  assert.deepEqual(first.join.otherParticipants, []);
  const update = await first.next((m) => m.case === 'update' && m.value.participants.some((p) => p.identity === 'basel'));
  assert.equal(update.value.participants[0].state, 2 /* active */);

  // Twirp sees the same room and both participants.
  const rooms = await twirp('RoomService/ListRooms', {});
  assert.deepEqual(rooms.body.rooms.map((r) => [r.name, r.numParticipants]), [['office-1', 2]]);
  const listed = await twirp('RoomService/ListParticipants', { room: 'office-1' });
  assert.deepEqual(listed.body.participants.map((p) => p.identity).sort(), ['amal', 'basel']);

  // Leaving tells the one who stays, and the devserver hears the whole story in order.
  second.leave();
  const gone = await first.next((m) => m.case === 'update' && m.value.participants.some((p) => p.identity === 'basel' && p.state === 3));
  assert.ok(gone);
  first.ws.close();
  await hooks.next(about('room_finished', 'office-1'));
  const story = hooks.events.filter((e) => e.room?.name === 'office-1').map((e) => `${e.event}${e.participant ? ' ' + e.participant.identity : ''}`);
  assert.deepEqual(story, ['room_started', 'participant_joined amal', 'participant_joined basel',
    'participant_left basel', 'participant_left amal', 'room_finished']);
  assert.deepEqual(hooks.problems, []);
});

test('the same identity joining again replaces the earlier connection', async () => {
  const first = await connectSignal(svc.url, await svc.token('amal', 'office-2'));
  const again = await connectSignal(svc.url, await svc.token('amal', 'office-2'));
  const leave = await first.next((m) => m.case === 'leave');
  assert.equal(leave.value.canReconnect, false);
  await first.closed;
  const listed = await twirp('RoomService/ListParticipants', { room: 'office-2' });
  assert.deepEqual(listed.body.participants.map((p) => p.sid), [again.join.participant.sid]);
  again.ws.close();
  await hooks.next(about('room_finished', 'office-2'));
});

test('RemoveParticipant and DeleteRoom disconnect the participants', async () => {
  const amal = await connectSignal(svc.url, await svc.token('amal', 'office-3'));
  const basel = await connectSignal(svc.url, await svc.token('basel', 'office-3'));
  assert.equal((await twirp('RoomService/RemoveParticipant', { room: 'office-3', identity: 'basel' })).status, 200);
  await basel.next((m) => m.case === 'leave');
  await basel.closed;
  await hooks.next(about('participant_left', 'office-3', 'basel'));
  assert.equal((await twirp('RoomService/DeleteRoom', { room: 'office-3' })).status, 200);
  await amal.closed;
  await hooks.next(about('room_finished', 'office-3'));
  assert.deepEqual((await twirp('RoomService/ListRooms', { names: ['office-3'] })).body.rooms, []);
});

const errorCases = [
  { name: 'no bearer token', method: 'RoomService/ListRooms', body: {}, token: '', status: 401, code: 'unauthenticated' },
  { name: 'a token of another secret', method: 'RoomService/ListRooms', body: {}, foreign: true, status: 401, code: 'unauthenticated' },
  { name: 'a grant without roomAdmin', method: 'RoomService/DeleteRoom', body: { room: 'x' }, grant: { roomList: true }, status: 403, code: 'permission_denied' },
  { name: 'an admin grant for another room', method: 'RoomService/ListParticipants', body: { room: 'x' }, grant: { roomAdmin: true, room: 'y' }, status: 403, code: 'permission_denied' },
  { name: 'a body that is not JSON', method: 'RoomService/ListParticipants', body: '{"room":', status: 400, code: 'malformed' },
  { name: 'an unknown method', method: 'RoomService/MutePublishedTrack', body: {}, status: 404, code: 'bad_route' },
  { name: 'a room that does not exist', method: 'RoomService/ListParticipants', body: { room: 'nowhere' }, status: 404, code: 'not_found' },
  { name: 'a missing room name', method: 'RoomService/DeleteRoom', body: {}, status: 400, code: 'invalid_argument' },
  { name: 'a recording of a room that does not exist', method: 'Egress/StartRoomCompositeEgress', body: { room_name: 'nowhere', audio_only: true }, status: 404, code: 'not_found' },
  { name: 'stopping an unknown recording', method: 'Egress/StopEgress', body: { egress_id: 'EG_none' }, status: 404, code: 'not_found' },
  { name: 'recording without roomRecord', method: 'Egress/StopEgress', body: { egress_id: 'EG_none' }, grant: { roomAdmin: true }, status: 403, code: 'permission_denied' },
];

for (const c of errorCases) {
  test(`server API refuses ${c.name}`, async () => {
    const token = c.foreign ? await signToken({ video: { roomAdmin: true } }, { apiKey: 'devkey', apiSecret: 'another-secret-entirely' }) : c.token;
    const res = await twirp(c.method, c.body, c.grant, { token });
    assert.equal(res.status, c.status);
    assert.equal(res.body.code, c.code);
  });
}
