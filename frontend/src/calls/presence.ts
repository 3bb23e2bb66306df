// Call presence of one conversation: built from its active session, then kept up by the
// call events. Pure, so the rules (task mismatch, session change, events of another
// session) are tested without a view.
import { EMPTY_PRESENCE, type CallPresence, type CallSession, type PresenceParticipant } from './types';

const text = (value: unknown): string | null => (value === undefined || value === null || value === '' ? null : String(value));

/** The session that counts for this task: one of another task is not this task's call. */
export function sessionForTask(session: CallSession | null | undefined, taskId: string | number | null | undefined): CallSession | null {
  if (!session) return null;
  const mine = text(taskId);
  const its = text(session.task_id);
  if (mine !== null && its !== null && mine !== its) return null;
  return session;
}

export function presenceFromSession(previous: CallPresence, session: CallSession | null): CallPresence {
  if (!session) return EMPTY_PRESENCE;
  const sessionId = String(session.id);
  const same = previous.sessionId === sessionId;
  const participants: Record<string, PresenceParticipant> = same ? { ...previous.participants } : {};
  for (const entry of session.participants ?? []) {
    const identity = entry.livekit_participant_identity;
    if (!entry.is_active || !identity) continue;
    participants[identity] = {
      id: String(entry.workspaceMember?.id ?? entry.id ?? identity),
      name: entry.display_name || entry.workspaceMember?.name || identity,
    };
  }
  return {
    sessionId,
    startedAt: session.started_at ?? null,
    roomName: session.livekit_room_name ?? null,
    participants,
    speakingIdentity: same ? previous.speakingIdentity : null,
  };
}

export type PresenceEvent =
  | 'video-chat:session:start'
  | 'video-chat:session:end'
  | 'video-chat:participant:joined'
  | 'video-chat:participant:left'
  | 'video-chat:microphone:toggled';

interface Payload {
  chatId?: unknown;
  sessionId?: unknown;
  roomName?: unknown;
  enabled?: unknown;
  participant?: { identity?: unknown; name?: unknown; id?: unknown } | null;
}

const asPayload = (value: unknown): Payload => (value && typeof value === 'object' ? (value as Payload) : {});

/** Events of another session are ignored once a session is known. */
const otherSession = (state: CallPresence, payload: Payload) =>
  state.sessionId !== null && text(payload.sessionId) !== null && text(payload.sessionId) !== state.sessionId;

export interface PresenceStep {
  state: CallPresence;
  /** The active session should be loaded again (a session ended here). */
  reload: boolean;
}

export function applyPresenceEvent(state: CallPresence, chatId: string, event: PresenceEvent, raw: unknown, now: () => string = () => new Date().toISOString()): PresenceStep {
  const payload = asPayload(raw);
  const unchanged = { state, reload: false };
  switch (event) {
    case 'video-chat:session:start':
      if (text(payload.chatId) !== chatId) return unchanged;
      return {
        state: {
          ...state,
          sessionId: text(payload.sessionId),
          roomName: text(payload.roomName),
          startedAt: now(),
          participants: state.sessionId === text(payload.sessionId) ? state.participants : {},
        },
        reload: false,
      };
    case 'video-chat:session:end':
      if (text(payload.chatId) !== chatId) return unchanged;
      return { state: EMPTY_PRESENCE, reload: true };
    case 'video-chat:participant:joined': {
      const identity = text(payload.participant?.identity);
      if (!identity || otherSession(state, payload)) return unchanged;
      const name = text(payload.participant?.name) ?? identity;
      return {
        state: {
          ...state,
          sessionId: state.sessionId ?? text(payload.sessionId),
          participants: { ...state.participants, [identity]: { id: text(payload.participant?.id) ?? identity, name } },
        },
        reload: false,
      };
    }
    case 'video-chat:participant:left': {
      const identity = text(payload.participant?.identity);
      if (!identity || otherSession(state, payload) || !(identity in state.participants)) return unchanged;
      const participants = { ...state.participants };
      delete participants[identity];
      return { state: { ...state, participants, speakingIdentity: state.speakingIdentity === identity ? null : state.speakingIdentity }, reload: false };
    }
    case 'video-chat:microphone:toggled': {
      const identity = text(payload.participant?.identity);
      if (!identity || otherSession(state, payload)) return unchanged;
      if (payload.enabled === true) return { state: { ...state, speakingIdentity: identity }, reload: false };
      if (state.speakingIdentity === identity) return { state: { ...state, speakingIdentity: null }, reload: false };
      return unchanged;
    }
  }
}

/** The cached active session with one participant marked inactive. */
export function markInactive(session: CallSession | null | undefined, sessionId: string, identity: string): CallSession | null | undefined {
  if (!session || String(session.id) !== sessionId) return session;
  return {
    ...session,
    participants: (session.participants ?? []).map((p) => (p.livekit_participant_identity === identity ? { ...p, is_active: false } : p)),
  };
}
