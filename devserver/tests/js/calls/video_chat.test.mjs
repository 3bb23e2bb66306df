// Call sessions: joining hands out a signed room token, who may call about a task, the
// session record, the events the conversation's members receive, the media service's signed
// webhooks, the session's end, the recording machine, and guest links.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startDevserver } from '../lib/devserver.mjs';
import { signIn } from '../lib/session.mjs';
import { chatByName, connectAs, nextEvent } from '../lib/chat.mjs';
import { threadByName } from '../lib/threads.mjs';
import { MEDIA_KEY, MEDIA_SECRET, postWebhook, startMediaStub, verifyJwt } from '../lib/media.mjs';

let server;
let media;
const as = {};
const socket = {};
const opened = [];
let caseChat;
let memo; // the seeded task thread: owner created it, member and mohammed are assignees
let general;

before(async () => {
  media = await startMediaStub();
  server = await startDevserver({
    extraArgs: ['--media-url', media.url, '--media-api-secret', MEDIA_SECRET, '--media-idle-seconds', '2', '--call-link-seconds', '2'],
  });
  for (const key of ['owner', 'member', 'mohammed', 'reem']) {
    as[key] = await signIn(server.base, `${key}@demo.test`, { workspaceType: 'legal' });
    socket[key] = await connectAs(server.base, as[key], opened);
  }
  caseChat = await chatByName(as.owner, 'type=case', 'قضية شركة النور ضد مؤسسة الأفق');
  memo = await threadByName(as.owner, caseChat.id, 'إعداد مذكرة الدفاع');
  general = await chatByName(as.owner, 'is_group=true&type=team', 'الفريق العام');
});
after(async () => {
  for (const s of opened) s.close();
  await server?.stop();
  await media?.close();
});

const join = (who, body = { chatId: caseChat.id, taskId: memo.task_id }) => as[who].post('/v2/video-chat/sessions/join', body);
const active = async (who = 'owner', chatId = caseChat.id) => (await as[who].get(`/v2/video-chat/sessions/chat/${chatId}/active`)).json.data;
const room = (session) => ({ name: session.livekit_room_name });

describe('joining a task call', () => {
  it('starts a session, hands out a signed token for the room, and tells the conversation', async () => {
    const started = nextEvent(socket.member, 'video-chat:session:start', (p) => p.chatId === caseChat.id);
    const joined = nextEvent(socket.member, 'video-chat:participant:joined', (p) => p.participant?.identity?.startsWith('member-'));
    const r = await join('owner');
    assert.equal(r.status, 200, r.text);
    const d = r.json.data;
    assert.equal(d.url, media.url);
    assert.match(d.roomName, /^kelvora-/);
    const claims = verifyJwt(d.token);
    assert.equal(claims.iss, MEDIA_KEY);
    assert.equal(claims.sub, d.participantIdentity);
    assert.deepEqual(claims.video, { room: d.roomName, roomJoin: true, canPublish: true, canSubscribe: true });
    assert.equal(claims.name, 'خالد المنصور');
    assert.ok(claims.exp > Date.now() / 1000);
    assert.throws(() => verifyJwt(d.token, 'another secret'));
    const start = await started;
    assert.deepEqual([start.sessionId, start.roomName, start.taskId], [d.sessionId, d.roomName, memo.task_id]);
    assert.equal((await joined).participant.name, 'خالد المنصور');
  });

  it('a second member joins the same session; the record lists both as active', async () => {
    const first = await active();
    const r = await join('member');
    assert.equal(r.status, 200);
    assert.equal(r.json.data.sessionId, first.id);
    const s = await active();
    for (const field of ['id', 'task_id', 'display_name', 'created_by_id', 'started_at', 'livekit_room_name', 'status', 'recording_status',
      'duration_seconds', 'participant_count', 'recording_url', 'recording_file_path', 'video_recording_url', 'video_recording_file_path',
      'video_recording_status', 'participants'])
      assert.ok(field in s, `session record has ${field}`);
    assert.equal(s.status, 'active');
    assert.equal(s.task_id, memo.task_id);
    assert.deepEqual(s.participants.filter((p) => p.is_active).map((p) => p.workspaceMember.name).sort(), ['خالد المنصور', 'سارة العتيبي'].sort());
    assert.ok(s.participants.every((p) => p.livekit_participant_identity && 'is_microphone_enabled' in p));
  });

  const refusals = [
    ['a member without the Task module', 'reem', () => ({ chatId: general.id, taskId: memo.task_id }), 403, 'ERZ_0001'],
    ['an unknown task', 'owner', () => ({ chatId: caseChat.id, taskId: 999999 }), 404, 'ERT_0001'],
    ['a task of another conversation', 'owner', () => ({ chatId: general.id, taskId: memo.task_id }), 422, 'ERV_0001'],
    ['no conversation', 'owner', () => ({ taskId: memo.task_id }), 422, 'ERV_0002'],
    ['a conversation the member is not in', 'reem', () => ({ chatId: caseChat.id }), 403, null],
  ];
  for (const [name, who, body, status, code] of refusals) {
    it(`refuses ${name}`, async () => {
      const r = await join(who, body());
      assert.equal(r.status, status, r.text);
      if (code) assert.equal(r.json.fields[0].code, code);
    });
  }
});

describe('webhooks of the media service', () => {
  const forged = [
    ['unsigned', (e) => fetch(`${server.base}/__media/webhook`, { method: 'POST', body: JSON.stringify(e) }).then((r) => r.status)],
    ['signed with another secret', (e) => postWebhook(server.base, e, { secret: 'guess' })],
    ['issued by another key', (e) => postWebhook(server.base, e, { key: 'other' })],
    ['naming another body', (e) => postWebhook(server.base, e, { hash: 'AAAA' })],
    ['expired', (e) => postWebhook(server.base, e, { exp: Math.floor(Date.now() / 1000) - 600 })],
  ];
  for (const [name, send] of forged) {
    it(`refuses a webhook ${name}, and it changes nothing`, async () => {
      const s = await active();
      const me = s.participants.find((p) => p.is_active);
      const status = await send({ event: 'participant_left', room: room(s), participant: { identity: me.livekit_participant_identity } });
      assert.equal(status, 401);
      assert.ok((await active()).participants.find((p) => p.livekit_participant_identity === me.livekit_participant_identity).is_active);
    });
  }

  it('a microphone unmuted and muted again reaches the members as microphone:toggled', async () => {
    const s = await active();
    const identity = s.participants.find((p) => p.workspaceMember.name === 'سارة العتيبي').livekit_participant_identity;
    const track = { sid: 'TR_1', type: 'AUDIO', source: 'MICROPHONE' };
    const on = nextEvent(socket.owner, 'video-chat:microphone:toggled', (p) => p.participant.identity === identity && p.enabled === true);
    assert.equal(await postWebhook(server.base, { event: 'track_published', room: room(s), participant: { identity }, track: { ...track, muted: false } }), 200);
    assert.equal((await on).sessionId, s.id);
    assert.equal((await active()).participants.find((p) => p.livekit_participant_identity === identity).is_microphone_enabled, true);
    const off = nextEvent(socket.owner, 'video-chat:microphone:toggled', (p) => p.participant.identity === identity && p.enabled === false);
    assert.equal(await postWebhook(server.base, { event: 'track_muted', room: room(s), participant: { identity }, track: { ...track, muted: true } }), 200);
    await off;
  });
});

describe('recording', () => {
  it('only the creator records while present; a stop makes the file downloadable', async () => {
    const s = await active();
    const refused = await as.member.post(`/v2/video-chat/sessions/${s.id}/recording/start`, {});
    assert.equal(refused.status, 403);
    const started = nextEvent(socket.member, 'video-chat:recording:started', (p) => p.sessionId === s.id);
    const r = await as.owner.post(`/v2/video-chat/sessions/${s.id}/recording/start`, {});
    assert.equal(r.status, 200, r.text);
    await started;
    const egress = media.calls.find((c) => c.path === '/twirp/livekit.Egress/StartRoomCompositeEgress');
    assert.equal(egress.body.room_name, s.livekit_room_name);
    assert.equal(egress.body.audio_only, true);
    assert.equal(egress.claims.video.roomRecord, true);
    assert.equal((await active()).recording_status, 'recording');
    const again = await as.owner.post(`/v2/video-chat/sessions/${s.id}/recording/start`, {});
    assert.equal(again.status, 422);

    const stopping = nextEvent(socket.member, 'video-chat:recording:stopping', (p) => p.sessionId === s.id);
    const completed = nextEvent(socket.member, 'video-chat:recording:completed', (p) => p.sessionId === s.id);
    assert.equal((await as.member.post(`/v2/video-chat/sessions/${s.id}/recording/stop`, {})).status, 200);
    assert.equal((await stopping).reason, undefined);
    await completed;
    const done = await active();
    assert.equal(done.recording_status, 'completed');
    assert.match(done.recording_file_path, /\.ogg$/);
    const file = await fetch(done.recording_url);
    assert.equal(file.status, 200);
    assert.ok((await file.arrayBuffer()).byteLength > 0);
    assert.equal((await as.member.post(`/v2/video-chat/sessions/${s.id}/recording/stop`, {})).status, 422);
  });

  it('stops by itself after the idle period without an open microphone', async () => {
    const s = await active();
    assert.equal((await as.owner.post(`/v2/video-chat/sessions/${s.id}/recording/start`, {})).status, 200);
    const stopping = nextEvent(socket.member, 'video-chat:recording:stopping', (p) => p.sessionId === s.id, 8000);
    // The idle check runs with the call requests; ask until it has happened.
    let seen = null;
    stopping.then((p) => (seen = p), () => {});
    while (seen === null) {
      await active();
      await new Promise((r) => setTimeout(r, 250));
    }
    assert.equal(seen.reason, 'idle');
  });
});

describe('guest links', () => {
  it('a link resolves to the plain page until revoked; a new one until it expires', async () => {
    const s = await active();
    const r = await as.member.post(`/v2/video-chat/sessions/${s.id}/share-link`, {});
    assert.equal(r.status, 200);
    const { shareUrl, expiresAt } = r.json.data;
    assert.match(shareUrl, /\/video-chat\/share\/session\?token=[0-9a-f]{64}$/);
    assert.ok(Date.parse(expiresAt) > Date.now());
    const page = await fetch(shareUrl);
    assert.equal(page.status, 200);
    assert.match(await page.text(), /not part of this client/);
    assert.equal((await as.member.post(`/v2/video-chat/sessions/${s.id}/share-link/revoke`, {})).status, 200);
    assert.equal((await fetch(shareUrl)).status, 410);

    const fresh = (await as.member.post(`/v2/video-chat/sessions/${s.id}/share-link`, {})).json.data;
    assert.equal((await fetch(fresh.shareUrl)).status, 200);
    while (Date.now() < Date.parse(fresh.expiresAt) + 50) await new Promise((r) => setTimeout(r, 100));
    assert.equal((await fetch(fresh.shareUrl)).status, 410);
    assert.equal((await fetch(`${server.base}/video-chat/share/session?token=../../etc`)).status, 410);
  });
});

describe('the end of a session', () => {
  it('ends when the last participant leaves: a leave request, then the webhook for the other', async () => {
    const s = await active();
    const stopping = nextEvent(socket.owner, 'video-chat:recording:stopping', (p) => p.sessionId === s.id && p.reason === 'all_left');
    assert.equal((await as.owner.post(`/v2/video-chat/sessions/${s.id}/recording/start`, {})).status, 200);
    const left = nextEvent(socket.owner, 'video-chat:participant:left', (p) => p.sessionId === s.id);
    assert.equal((await as.owner.post(`/v2/video-chat/sessions/${s.id}/leave`, {})).status, 200);
    await left;
    assert.equal((await active()).status, 'active');
    const ended = nextEvent(socket.owner, 'video-chat:session:end', (p) => p.chatId === caseChat.id);
    const identity = (await active()).participants.find((p) => p.is_active).livekit_participant_identity;
    assert.equal(await postWebhook(server.base, { event: 'participant_left', room: room(s), participant: { identity } }), 200);
    assert.equal((await ended).sessionId, s.id);
    await stopping;
    assert.equal(await active(), null);
  });

  it('the history lists it with its duration; rename and delete follow the rules', async () => {
    const list = await as.member.get(`/v2/video-chat/sessions?taskId=${memo.task_id}&page=1&perPage=20`);
    assert.equal(list.status, 200);
    assert.equal(list.json.meta.total, 1);
    const [s] = list.json.data;
    assert.equal(s.status, 'ended');
    assert.ok(s.duration_seconds >= 0);
    assert.equal(s.participant_count, 2);
    assert.equal((await as.reem.get(`/v2/video-chat/sessions?taskId=${memo.task_id}`)).status, 403);

    for (const [name, status] of [['', 422], ['   ', 422], ['x'.repeat(101), 422], ['ع'.repeat(100), 200], ['  مراجعة المذكرة  ', 200]]) {
      const r = await as.member.patch(`/v2/video-chat/sessions/${s.id}`, { display_name: name });
      assert.equal(r.status, status, `rename to ${JSON.stringify(name)}: ${r.text}`);
    }
    assert.equal((await as.member.get(`/v2/video-chat/sessions/${s.id}`)).json.data.display_name, 'مراجعة المذكرة');
    assert.equal((await as.reem.delete(`/v2/video-chat/sessions/${s.id}`)).status, 403);
    const recording = (await as.member.get(`/v2/video-chat/sessions/${s.id}`)).json.data.recording_url;
    assert.equal((await as.owner.delete(`/v2/video-chat/sessions/${s.id}`)).status, 200);
    assert.equal((await as.member.get(`/v2/video-chat/sessions?taskId=${memo.task_id}`)).json.meta.total, 0);
    assert.equal((await fetch(recording)).status, 404);
  });

  it('a live session cannot be deleted; the page-closing beacon leaves without a workspace header', async () => {
    const d = (await join('mohammed')).json.data;
    assert.equal((await as.owner.delete(`/v2/video-chat/sessions/${d.sessionId}`)).status, 422);
    const ended = nextEvent(socket.owner, 'video-chat:session:end', (p) => p.sessionId === d.sessionId);
    const r = await as.mohammed.request('POST', `/video-chat/sessions/${d.sessionId}/leave`, {}, { 'x-workspace-id': '' });
    assert.equal(r.status, 200, r.text);
    await ended;
  });
});
