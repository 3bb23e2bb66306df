import { describe, expect, it } from 'vitest';
import { applyPresenceEvent, markInactive, presenceFromSession, sessionForTask, type PresenceEvent } from './presence';
import { EMPTY_PRESENCE, type CallPresence, type CallSession } from './types';

const session = (over: Partial<CallSession> = {}): CallSession => ({
  id: 5,
  task_id: 9,
  started_at: '2026-01-01T10:00:00Z',
  livekit_room_name: 'room-5',
  participants: [
    { livekit_participant_identity: 'member-1', is_active: true, display_name: 'Sara', workspaceMember: { id: 1, name: 'Sara O.' } },
    { livekit_participant_identity: 'member-2', is_active: false, display_name: 'Khalid' },
    { livekit_participant_identity: 'member-3', is_active: true, display_name: '', workspaceMember: { id: 3, name: 'Mohammed' } },
  ],
  ...over,
});

describe('the session that counts for a task', () => {
  it.each([
    ['same task', 9, true],
    ['same task as text', '9', true],
    ['another task', 10, false],
    ['no task asked', null, true],
  ] as const)('%s', (_name, taskId, kept) => expect(sessionForTask(session(), taskId) !== null).toBe(kept));

  it('a session without a task counts for any task', () => {
    expect(sessionForTask(session({ task_id: null }), 10)).not.toBeNull();
  });
});

describe('presence from the active session', () => {
  it('takes the active participants, named by display name, else the member name', () => {
    const p = presenceFromSession(EMPTY_PRESENCE, session());
    expect(p.sessionId).toBe('5');
    expect(p.roomName).toBe('room-5');
    expect(p.startedAt).toBe('2026-01-01T10:00:00Z');
    expect(p.participants).toEqual({ 'member-1': { id: '1', name: 'Sara' }, 'member-3': { id: '3', name: 'Mohammed' } });
  });

  it('keeps participants already known when the session is the same; starts afresh for another', () => {
    const known: CallPresence = { ...EMPTY_PRESENCE, sessionId: '5', participants: { 'member-8': { id: '8', name: 'Reem' } }, speakingIdentity: 'member-8' };
    expect(Object.keys(presenceFromSession(known, session()).participants).sort()).toEqual(['member-1', 'member-3', 'member-8']);
    expect(presenceFromSession(known, session()).speakingIdentity).toBe('member-8');
    const other = presenceFromSession({ ...known, sessionId: '4' }, session());
    expect(Object.keys(other.participants).sort()).toEqual(['member-1', 'member-3']);
    expect(other.speakingIdentity).toBeNull();
  });

  it('no session is empty presence', () => expect(presenceFromSession({ ...EMPTY_PRESENCE, sessionId: '5' }, null)).toEqual(EMPTY_PRESENCE));
});

describe('presence events', () => {
  const base = presenceFromSession(EMPTY_PRESENCE, session());
  const now = () => 'NOW';
  const run = (state: CallPresence, event: PresenceEvent, payload: unknown) => applyPresenceEvent(state, '20', event, payload, now);

  it.each([
    ['session start of this conversation', EMPTY_PRESENCE, 'video-chat:session:start', { chatId: 20, sessionId: 6, roomName: 'r6' }, { sessionId: '6', roomName: 'r6', startedAt: 'NOW' }, false],
    ['session start of another conversation', EMPTY_PRESENCE, 'video-chat:session:start', { chatId: 21, sessionId: 6 }, { sessionId: null }, false],
    ['session end of this conversation', base, 'video-chat:session:end', { chatId: '20' }, { sessionId: null, participants: {} }, true],
    ['session end of another conversation', base, 'video-chat:session:end', { chatId: '21' }, { sessionId: '5' }, false],
    ['join of the known session', base, 'video-chat:participant:joined', { sessionId: 5, participant: { identity: 'member-4', name: 'Noura' } }, { sessionId: '5' }, false],
    ['join when no session is known', EMPTY_PRESENCE, 'video-chat:participant:joined', { sessionId: 7, participant: { identity: 'member-4', name: 'Noura' } }, { sessionId: '7' }, false],
  ] as const)('%s', (_name, state, event, payload, expected, reload) => {
    const step = run(state, event, payload);
    expect(step.state).toMatchObject(expected);
    expect(step.reload).toBe(reload);
  });

  it('joins and leaves change the participants; events of another session are ignored', () => {
    const joined = run(base, 'video-chat:participant:joined', { sessionId: '5', participant: { identity: 'member-4', name: 'Noura' } }).state;
    expect(joined.participants['member-4']).toEqual({ id: 'member-4', name: 'Noura' });
    expect(run(base, 'video-chat:participant:joined', { sessionId: '6', participant: { identity: 'member-4' } }).state).toBe(base);
    const left = run(joined, 'video-chat:participant:left', { sessionId: 5, participant: { identity: 'member-1' } }).state;
    expect(Object.keys(left.participants).sort()).toEqual(['member-3', 'member-4']);
    expect(run(joined, 'video-chat:participant:left', { sessionId: 6, participant: { identity: 'member-1' } }).state).toBe(joined);
  });

  it('microphone on sets the speaker; off clears only the one held', () => {
    const on = run(base, 'video-chat:microphone:toggled', { sessionId: 5, participant: { identity: 'member-1' }, enabled: true }).state;
    expect(on.speakingIdentity).toBe('member-1');
    expect(run(on, 'video-chat:microphone:toggled', { sessionId: 5, participant: { identity: 'member-3' }, enabled: false }).state.speakingIdentity).toBe('member-1');
    expect(run(on, 'video-chat:microphone:toggled', { sessionId: 5, participant: { identity: 'member-1' }, enabled: false }).state.speakingIdentity).toBeNull();
    expect(run(on, 'video-chat:microphone:toggled', { sessionId: 6, participant: { identity: 'member-3' }, enabled: true }).state.speakingIdentity).toBe('member-1');
  });

  it.each([undefined, null, 'text', 42, [], {}, { participant: null }])('payload %j changes nothing it cannot read', (payload) => {
    for (const event of ['video-chat:participant:joined', 'video-chat:participant:left', 'video-chat:microphone:toggled'] as const)
      expect(run(base, event, payload).state).toBe(base);
  });

  it('marks a participant inactive in the cached session of that id only', () => {
    const cached = session();
    expect(markInactive(cached, '5', 'member-1')!.participants![0].is_active).toBe(false);
    expect(markInactive(cached, '6', 'member-1')).toBe(cached);
    expect(markInactive(null, '5', 'member-1')).toBeNull();
  });
});
