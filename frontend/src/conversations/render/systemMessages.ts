// Which notice a server-written message shows.
import { SystemMessageType, idText, type ChatMessage } from '../model/types';

export type SystemView =
  | { kind: 'threadCreated'; userName: string; actorId: string; thread: string; threadId: string }
  | { kind: 'memberAdded' | 'memberRemoved'; userName: string; targetId: string; byName: string; actorId: string }
  | { kind: 'content'; content: string }
  | { kind: 'unsupported' };

export function systemView(message: Pick<ChatMessage, 'metadata' | 'content'>): SystemView {
  const meta = message.metadata ?? {};
  const type = meta.system_message_type;
  if (type === SystemMessageType.THREAD_CREATED) {
    return { kind: 'threadCreated', userName: meta.actor_name ?? '', actorId: idText(meta.actor_member_id), thread: meta.new_value ?? '', threadId: idText(meta.thread_id) };
  }
  if (type === SystemMessageType.MEMBER_ADDED || type === SystemMessageType.MEMBER_REMOVED) {
    return {
      kind: type === SystemMessageType.MEMBER_ADDED ? 'memberAdded' : 'memberRemoved',
      userName: meta.target_name ?? '',
      targetId: idText(meta.target_member_id),
      byName: meta.actor_name ?? '',
      actorId: idText(meta.actor_member_id),
    };
  }
  const content = (message.content ?? '').trim();
  return content ? { kind: 'content', content: message.content ?? '' } : { kind: 'unsupported' };
}

/** Messages posted by the error-monitoring integration carry this source. */
export const ERROR_MONITORING_SOURCE = 'sentry';

export const isFromErrorMonitoring = (message: Pick<ChatMessage, 'metadata'>) =>
  String(message.metadata?.source ?? '').toLowerCase() === ERROR_MONITORING_SOURCE;
