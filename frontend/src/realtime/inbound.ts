// Every event the server sends that the client listens to, named once. Listener sets are checked
// against this list, so a misspelt name fails the build instead of never firing.

export const SERVER_EVENTS = [
  // conversations and threads
  'chat:message:new',
  'chat:message:deleted',
  'chat:message:updated',
  'chat:message:reacted',
  'chat:message:unreacted',
  'chat:read:update',
  'chat:read:bulk-update',
  'chat:created',
  'chat:deleted',
  'chat:updated',
  'chat:label-mutation',
  'chat:member:added',
  'chat:member:left',
  'chat:member:online',
  'chat:member:offline',
  'thread:message:new',
  'thread:message:deleted',
  'thread:message:updated',
  'thread:message:checklist:updated',
  'thread:participant:joined',
  'thread:participant:left',
  'thread:created',
  'thread:activated',
  'thread:closed',
  'thread:opened',
  'thread:updated',
  // external channels
  'channel:conversation:mutation',
  // SMS relay of linked phones
  'sms:mobile-link:generated',
  'sms:mobile-link:verify:success',
  'sms:mobile-link:new-message',
  'sms:mobile-link:update-sms-workflow',
  'sms:mobile-link:stop-sync-new-message',
  'sms:mobile-link:update-device-info',
  'sms:mobile-device:offline',
  'sms:mobile-device:online',
  // change notices of the office modules
  'case-mutation',
  'task-mutation',
  'client-mutation',
  'team-mutation',
  'calendar-session-mutation',
  'leave-request-mutation',
  'workflow-mutation',
  'pin-workflow',
  // calls
  'video-chat:session:start',
  'video-chat:session:end',
  'video-chat:participant:joined',
  'video-chat:participant:left',
  'video-chat:microphone:toggled',
  'video-chat:recording:started',
  'video-chat:recording:stopping',
  'video-chat:recording:completed',
  'video-chat:recording:failed',
] as const;

export type ServerEvent = (typeof SERVER_EVENTS)[number];

export type Handler = (...args: unknown[]) => void;

/** Named handlers for server events; what a feature attaches to the connection. */
export type ListenerSet = Readonly<Partial<Record<ServerEvent, Handler>>>;

/** Checks a listener set's names against the server's events and keeps its exact type. */
export function listenerSet<S extends { readonly [K in keyof S]: K extends ServerEvent ? Handler : never }>(set: S): S {
  return set;
}
