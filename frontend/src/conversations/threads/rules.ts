// The pure rules of threads: who may do what from which menu, the settings form's defaults and
// payload, the create request's body. No React here, so every rule is tested by table.
import type { ChatPermissionValue } from '../../session/permissions';
import { idText, sameId, type Conversation, type Id } from '../model/types';

export interface ThreadActor {
  memberId: Id | undefined;
  hasChatPermission: (name: ChatPermissionValue) => boolean;
  /** "Task" can_create */
  mayCreateTasks: boolean;
}

export const hasTask = (thread: Pick<Conversation, 'task_id'>) => idText(thread.task_id as Id | null | undefined) !== '';

/** The creator with MANAGE_THREADS, or anyone with EDIT_DELETE_OTHERS_THREADS. */
export function isThreadManager(creatorId: Id | null | undefined, actor: ThreadActor): boolean {
  if (actor.hasChatPermission('edit_delete_others_threads')) return true;
  return actor.hasChatPermission('manage_threads') && idText(creatorId) !== '' && sameId(creatorId, actor.memberId);
}

export function isParticipant(thread: Pick<Conversation, 'participants'>, memberId: Id | undefined): boolean {
  if (idText(memberId) === '') return false;
  return (thread.participants ?? []).some((entry) => sameId(entry.workspace_member?.id, memberId));
}

export type ThreadMenuItem = 'leave' | 'join' | 'close' | 'copyLink' | 'openTask' | 'convert' | 'edit' | 'delete';
export type ThreadMenuPlace = 'row' | 'header';

/** The items of a thread's menu, in order, for the list row or the header of the open thread. */
export function threadMenuItems(thread: Conversation, actor: ThreadActor, place: ThreadMenuPlace): ThreadMenuItem[] {
  const task = hasTask(thread);
  const participant = isParticipant(thread, actor.memberId);
  const items: ThreadMenuItem[] = [];
  if (place === 'row') {
    if (participant && !task) items.push('leave');
    if (!participant) items.push('join');
    items.push('close');
  } else if (!task) {
    items.push('leave');
  }
  items.push('copyLink');
  if (task) items.push('openTask');
  else if (actor.mayCreateTasks) items.push('convert');
  const manager = isThreadManager((thread.created_by as { id?: Id } | null | undefined)?.id, actor);
  if (manager) items.push('edit', 'delete');
  return items;
}

/** The browse panel's rows offer only leaving and joining. */
export function browseMenuItems(thread: Conversation, memberId: Id | undefined): ThreadMenuItem[] {
  const participant = isParticipant(thread, memberId);
  if (!participant) return ['join'];
  return hasTask(thread) ? [] : ['leave'];
}

/** "Remove {{user}} from thread": inside a thread, on a member's message, for a manager of the message's thread. */
export function mayRemoveFromThread(
  message: { message_type?: string | null; sender_id?: Id | null; thread?: { created_by?: { id?: Id } | null } | null },
  thread: Conversation | undefined,
  actor: ThreadActor,
): boolean {
  if (!thread || idText(thread.chat_id) === '' || message.message_type === 'system') return false;
  if (idText(message.sender_id) === '') return false;
  const creator = message.thread?.created_by?.id ?? (thread.created_by as { id?: Id } | null | undefined)?.id;
  return isThreadManager(creator, actor);
}

// ---- settings ----

export const SLOWMODE_SECONDS = [5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 21600] as const;
export const ACTIVE_PERIOD_HOURS = [1, 24, 72, 168] as const;
/** A record without an inactivity period starts at three hours, which is none of the choices. */
export const DEFAULT_ACTIVE_PERIOD_HOURS = 3;
export const SLOWMODE_OFF = 'null';

export interface ThreadSettingsForm {
  name: string;
  /** "null" (off) or the seconds as text, as the select holds them */
  slowmode: string;
  /** hours as text */
  activePeriod: string;
  allowMentions: boolean;
}

export interface ThreadSettings {
  name: string;
  slowmode_seconds: number | null;
  active_period_hours: number;
  allow_mentions: boolean;
}

const numberOr = (value: unknown): number | undefined => {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : typeof value === 'number' ? value : NaN;
  return Number.isFinite(n) ? n : undefined;
};

/** Where the form starts from a thread record; a missing value takes the default. */
export function settingsDefaults(record: Partial<Conversation> | null | undefined): ThreadSettingsForm {
  const slowmode = numberOr(record?.slowmode_seconds);
  const period = numberOr(record?.active_period_hours);
  return {
    name: typeof record?.name === 'string' ? record.name : '',
    slowmode: slowmode === undefined || slowmode <= 0 ? SLOWMODE_OFF : String(slowmode),
    activePeriod: String(period ?? DEFAULT_ACTIVE_PERIOD_HOURS),
    allowMentions: record?.allow_mentions === true,
  };
}

/** The PATCH body: numbers and null, never the text "null". */
export function settingsPayload(form: ThreadSettingsForm): ThreadSettings {
  const slowmode = form.slowmode === SLOWMODE_OFF || form.slowmode === '' ? undefined : numberOr(form.slowmode);
  return {
    name: form.name.trim(),
    slowmode_seconds: slowmode === undefined ? null : slowmode,
    active_period_hours: numberOr(form.activePeriod) ?? DEFAULT_ACTIVE_PERIOD_HOURS,
    allow_mentions: form.allowMentions,
  };
}

export type DurationUnit = 'seconds' | 'minutes' | 'hours' | 'days';

/** A choice's label as a unit and count ("2 minutes", "6 hours", "3 days"); a week is its own text. */
export function durationLabel(seconds: number): { unit: DurationUnit | 'week'; count: number } {
  if (seconds === 604800) return { unit: 'week', count: 1 };
  if (seconds >= 172800 && seconds % 86400 === 0) return { unit: 'days', count: seconds / 86400 };
  if (seconds >= 3600 && seconds % 3600 === 0) return { unit: 'hours', count: seconds / 3600 };
  if (seconds >= 60 && seconds % 60 === 0) return { unit: 'minutes', count: seconds / 60 };
  return { unit: 'seconds', count: seconds };
}

// ---- creating ----

export interface CreateThreadRequest {
  chatId: string;
  messageId?: string;
  /** plain text of the starting message: the name's placeholder */
  messageContent?: string;
  parentMessage?: unknown;
  withTask: boolean;
}

export interface FirstMessage {
  content: string;
  mentionedWorkspaceMembers: string[];
  mentionedRoleIds: string[];
  mentionEveryone: boolean;
  client_id?: string;
  case_id?: string;
  checklist: { title: string; is_completed: boolean; is_moved: false }[];
}

export interface ComposerContent {
  html: string;
  plainText: string;
  mentions: { members: string[]; roles: string[]; everyone: boolean; clients: string[]; cases: string[] };
  checklist: { title: string; is_completed: boolean }[];
}

export const UNNAMED_THREAD = 'new thread';

export function createThreadBody(request: CreateThreadRequest, typedName: string, composer: ComposerContent | null) {
  const name = typedName.trim() || UNNAMED_THREAD;
  const body: Record<string, unknown> = { chat_id: request.chatId, name, with_task: request.withTask };
  if (request.messageId) body.message_id = request.messageId;
  if (composer && composer.plainText.trim() !== '') {
    const first: FirstMessage = {
      content: composer.html,
      mentionedWorkspaceMembers: composer.mentions.members,
      mentionedRoleIds: composer.mentions.roles,
      mentionEveryone: composer.mentions.everyone,
      checklist: composer.checklist.filter((item) => item.title.trim() !== '').map((item) => ({ title: item.title, is_completed: item.is_completed, is_moved: false as const })),
    };
    if (composer.mentions.clients[0]) first.client_id = composer.mentions.clients[0];
    if (composer.mentions.cases[0]) first.case_id = composer.mentions.cases[0];
    body.first_message = first;
  }
  return body;
}

/** The ChatType a thread's link and selection use. */
export const threadChatType = (thread: Pick<Conversation, 'case_id'>): 'cases-threads' | 'group-threads' =>
  idText(thread.case_id as Id | null | undefined) !== '' ? 'cases-threads' : 'group-threads';
