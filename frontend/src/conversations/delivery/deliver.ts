// Hands one optimistic message to the realtime connection: upload its local files, then emit once.
import { ClientEvents, sendChatMessage, sendThreadMessage, type ChatMessagePayload, type OutboundChannel, type ThreadMessagePayload } from '../../realtime/outbound';
import { extractChecklist, extractMentions } from '../composer/markup/extract';
import { idText } from '../model/types';
import { SentMessageSet } from './sentMessages';
import { uploadStore } from './uploadStore';

type Id = string | number;

/** The parts of a message that delivery reads. */
export interface DeliverableMessage {
  temp_id?: string | null;
  chat_id?: Id | null;
  thread_id?: Id | null;
  content?: string | null;
  attachments?: readonly unknown[] | null;
  reply_to?: { id?: Id | null; sender?: { id?: Id | null } | null } | null;
}

/** The parts of the open conversation (or thread) that delivery reads. */
export interface DeliveryConversation {
  id?: Id | null;
  chat_id?: Id | null;
  storage_space_id?: Id | null;
}

export type Emitter = OutboundChannel;

export type UploadFiles = (storageSpaceId: string, files: File[], onProgress: (loaded: number, total: number) => void) => Promise<string[]>;

export interface DeliveryDeps {
  socket: Emitter | null | undefined;
  upload: UploadFiles;
  /** The server refused the message in its acknowledgement (a thread's slowmode), with its text. */
  onRefused?: (tempId: string, message: string) => void;
}

export class NoStorageSpaceError extends Error {
  constructor() {
    super('This conversation has no storage space for files');
    this.name = 'NoStorageSpaceError';
  }
}

export function isLocalFile(value: unknown): value is File {
  return typeof File !== 'undefined' && value instanceof File;
}


export function isThreadMessage(message: DeliverableMessage, conversation: DeliveryConversation | null | undefined): boolean {
  return idText(message.thread_id) !== '' || idText(conversation?.chat_id) !== '';
}

export type SendEvent =
  | { event: typeof ClientEvents.sendMessage; payload: ChatMessagePayload }
  | { event: typeof ClientEvents.sendThreadMessage; payload: ThreadMessagePayload };

/** The emit for a message whose files are already stored under `attachmentsIds`. */
export function buildSendEvent(message: DeliverableMessage, conversation: DeliveryConversation | null | undefined, attachmentsIds: string[]): SendEvent {
  const content = message.content ?? '';
  const mentions = extractMentions(content);
  const replyToId = idText(message.reply_to?.id);
  const replySender = idText(message.reply_to?.sender?.id);
  // The author of the replied-to message is told even when also mentioned: the server counts both.
  const members = replyToId && replySender ? [...mentions.members, replySender] : mentions.members;
  const common = {
    content,
    attachmentsIds,
    tempMessageId: message.temp_id ?? '',
    mentionedWorkspaceMembers: members,
    mentionedRoleIds: mentions.roles,
    mentionEveryone: mentions.everyone,
    ...(replyToId ? { replyToId } : {}),
  };
  if (isThreadMessage(message, conversation)) {
    return {
      event: ClientEvents.sendThreadMessage,
      payload: {
        threadId: idText(message.thread_id) || idText(conversation?.id),
        ...common,
        ...(mentions.clients[0] ? { client_id: mentions.clients[0] } : {}),
        ...(mentions.cases[0] ? { case_id: mentions.cases[0] } : {}),
        checklist: extractChecklist(content),
      },
    };
  }
  return { event: ClientEvents.sendMessage, payload: { chatId: idText(message.chat_id) || idText(conversation?.id), ...common } };
}

export type DeliveryMode = 'first' | 'retry';

/** Whether a drawn row should start delivering its message now. */
export function shouldDeliver(message: DeliverableMessage, socket: Emitter | null | undefined, mode: DeliveryMode): boolean {
  const tempId = message.temp_id;
  if (!tempId || !socket) return false;
  if (uploadStore.isInFlight(tempId)) return false;
  return mode === 'retry' || !SentMessageSet.has(tempId);
}

/**
 * Delivers the message once. Returns true when the emit was handed to the connection, false when
 * nothing started or the upload failed (the failure is kept in the message's UploadState).
 */
export async function deliverMessage(
  message: DeliverableMessage,
  conversation: DeliveryConversation | null | undefined,
  deps: DeliveryDeps,
  mode: DeliveryMode = 'first',
): Promise<boolean> {
  const socket = deps.socket;
  if (!shouldDeliver(message, socket, mode) || !socket) return false;
  const tempId = message.temp_id as string;
  SentMessageSet.add(tempId);
  uploadStore.setInFlight(tempId, true);
  if (mode === 'retry') uploadStore.reset(tempId);

  const files = (message.attachments ?? []).filter(isLocalFile);
  let attachmentsIds: string[] = [];
  if (files.length > 0) {
    uploadStore.set(tempId, { isPending: true, error: null, progress: { total: files.length * 100, loaded: 0, percentage: 0 } });
    try {
      const space = idText(conversation?.storage_space_id);
      if (!space) throw new NoStorageSpaceError();
      attachmentsIds = await deps.upload(space, files, (loaded, total) => {
        uploadStore.set(tempId, { progress: { total, loaded, percentage: total > 0 ? (loaded / total) * 100 : 0 } });
      });
    } catch (error) {
      // Stays in flight until Retry, so redraws do not start a second upload.
      uploadStore.set(tempId, { isPending: false, error: error instanceof Error ? error.message : String(error) });
      return false;
    }
    uploadStore.set(tempId, { isPending: false });
  }

  const built = buildSendEvent(message, conversation, attachmentsIds);
  if (built.event === ClientEvents.sendThreadMessage)
    sendThreadMessage(built.payload, socket, (reply) => {
      if (reply.ok === false) deps.onRefused?.(tempId, reply.message ?? '');
    });
  else sendChatMessage(built.payload, socket);
  uploadStore.setInFlight(tempId, false);
  return true;
}

/**
 * Retry after a failed upload: clears the in-flight mark and the UploadState and delivers again.
 * Ignored unless the last attempt failed, so a double click starts one delivery.
 */
export function retryDelivery(message: DeliverableMessage, conversation: DeliveryConversation | null | undefined, deps: DeliveryDeps): Promise<boolean> {
  const tempId = message.temp_id;
  if (!tempId || !deps.socket || uploadStore.get(tempId).error === null) return Promise.resolve(false);
  uploadStore.setInFlight(tempId, false);
  return deliverMessage(message, conversation, deps, 'retry');
}
