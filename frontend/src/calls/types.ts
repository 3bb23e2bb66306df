// Records of calls as the platform sends them, and the client's own call state.

export type Id = string | number;

export interface CallParticipantRecord {
  id?: Id;
  is_active?: boolean;
  livekit_participant_identity?: string;
  display_name?: string | null;
  workspaceMember?: { id?: Id; name?: string | null } | null;
  is_microphone_enabled?: boolean;
}

export interface CallSession {
  id: Id;
  task_id?: Id | null;
  chat_id?: Id | null;
  display_name?: string | null;
  created_by_id?: Id | null;
  started_at?: string | null;
  livekit_room_name?: string | null;
  status?: string | null;
  recording_status?: string | null;
  duration_seconds?: number | null;
  participant_count?: number | null;
  recording_url?: string | null;
  recording_file_path?: string | null;
  video_recording_url?: string | null;
  video_recording_file_path?: string | null;
  video_recording_status?: string | null;
  participants?: CallParticipantRecord[];
}

/** The call this client is in; never stored. */
export interface ActiveCall {
  sessionId: string;
  chatId: string;
  taskId: string | null;
  roomName: string;
  token: string;
  url: string;
  participantIdentity: string;
  joinedAt: number;
}

export interface JoinAnswer {
  sessionId: Id;
  roomName: string;
  token: string;
  url: string;
  participantIdentity: string;
}

export interface PresenceParticipant {
  id: string;
  name: string;
}

/** Who is in a conversation's call, as its call buttons show it. */
export interface CallPresence {
  sessionId: string | null;
  startedAt: string | null;
  roomName: string | null;
  participants: Record<string, PresenceParticipant>;
  speakingIdentity: string | null;
}

export const EMPTY_PRESENCE: CallPresence = { sessionId: null, startedAt: null, roomName: null, participants: {}, speakingIdentity: null };

/** The task fields the call rules read. */
export interface CallTask {
  id?: Id;
  owner?: { id?: Id } | null;
  created_by_id?: Id | null;
  created_by?: { id?: Id } | null;
  assignees?: { id?: Id }[];
}

export type RecordingState = 'idle' | 'recording' | 'stopping' | 'uploading';
