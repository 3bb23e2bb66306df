// The owner of every message the member sends: it is delivered from here as soon as it is put
// into the timeline, whether or not its row is ever drawn (the timeline is virtualised), and
// watched until the server's copy replaces it.
import type { QueryClient } from '@tanstack/react-query';
import { connectionState } from '../../realtime/connection';
import { currentChannel, subscribeChannel } from '../../realtime/outbound';
import { chatKeys } from '../model/keys';
import { fetchMessagePage, insertOptimisticMessage, mergeIncomingMessage, type TimelineSource } from '../model/messageTimeline';
import { idText, type ChatMessage, type Conversation, type TempMessageId, type TimelineData } from '../model/types';
import { deliverMessage, isThreadMessage, retryDelivery, type Emitter, type UploadFiles } from './deliver';
import { setReconnectHandler } from './reconnect';
import { uploadFiles } from './uploadFiles';
import { uploadStore } from './uploadStore';
import { toast } from '../../foundation/shell/toast';

/** The UploadState error of a message the server never answered: drawn as "not sent" with Retry. */
export const NOT_DELIVERED = 'not-delivered';

export interface OutboxDeps {
  upload: UploadFiles;
  /** The server's newest page of a timeline. */
  fetchNewest: (conversationId: string, source: TimelineSource) => Promise<ChatMessage[]>;
  /** How long an emitted message may wait for its echo before the server is asked. */
  echoWaitMs: number;
}

const defaults: OutboxDeps = {
  upload: uploadFiles,
  fetchNewest: (id, source) => fetchMessagePage(id, -1, 'up', source).then((page) => page.data),
  echoWaitMs: 10_000,
};

interface Entry {
  client: QueryClient;
  conversationId: string;
  source: TimelineSource;
  message: ChatMessage;
  conversation: Conversation;
  deps: OutboxDeps;
  timer?: ReturnType<typeof setTimeout>;
  /** The emit went out on a live connection (else it waits in the send buffer for the next one). */
  emittedLive?: boolean;
  reconciling?: boolean;
}

const entries = new Map<TempMessageId, Entry>();

/** Resolves with the connection object as soon as one exists (it need not be connected). */
function channelReady(): Promise<Emitter> {
  const now = currentChannel();
  if (now) return Promise.resolve(now);
  return new Promise((resolve) => {
    const stop = subscribeChannel(() => {
      const next = currentChannel();
      if (!next) return;
      stop();
      resolve(next);
    });
  });
}

function unconfirmed(entry: Entry, tempId: TempMessageId): boolean {
  const data = entry.client.getQueryData<TimelineData>(chatKeys.timeline(entry.conversationId));
  return !!data?.pages.some((page) => (page.data ?? []).some((message) => message.temp_id === tempId && idText(message.id) === ''));
}

function settle(tempId: TempMessageId): void {
  const entry = entries.get(tempId);
  if (entry?.timer) clearTimeout(entry.timer);
  entries.delete(tempId);
  uploadStore.forget(tempId);
}

function watchEcho(tempId: TempMessageId, entry: Entry): void {
  if (entry.timer) clearTimeout(entry.timer);
  entry.timer = setTimeout(() => void reconcile(tempId), entry.deps.echoWaitMs);
}

/** The server said no (a thread's slowmode): the message shows as not sent, with the server's reason. */
function refused(tempId: TempMessageId, message: string): void {
  const entry = entries.get(tempId);
  if (entry?.timer) clearTimeout(entry.timer);
  if (entry) entry.timer = undefined;
  // Stays in flight so nothing but Retry sends it again.
  uploadStore.setInFlight(tempId, true);
  uploadStore.set(tempId, { isPending: false, error: NOT_DELIVERED });
  if (message) toast.error(message);
}

async function deliver(tempId: TempMessageId, entry: Entry, mode: 'first' | 'retry'): Promise<void> {
  const socket = await channelReady();
  const deps = { socket, upload: entry.deps.upload, onRefused: refused };
  const sent = mode === 'retry' ? await retryDelivery(entry.message, entry.conversation, deps) : await deliverMessage(entry.message, entry.conversation, deps, 'first');
  if (!sent) return;
  entry.emittedLive = connectionState() === 'connected';
  watchEcho(tempId, entry);
}

/**
 * The echo has not come: look for the message on the server by its temporary id. Found, the
 * stored copy replaces the optimistic one; not found, the message shows as not sent with Retry.
 */
export async function reconcile(tempId: TempMessageId): Promise<void> {
  const entry = entries.get(tempId);
  if (!entry || entry.reconciling) return;
  if (entry.timer) clearTimeout(entry.timer);
  entry.timer = undefined;
  if (!unconfirmed(entry, tempId)) return settle(tempId);
  entry.reconciling = true;
  let newest: ChatMessage[];
  try {
    newest = await entry.deps.fetchNewest(entry.conversationId, entry.source);
  } catch (error) {
    // The server cannot be asked now; ask again after another wait.
    console.warn('Could not check an unconfirmed message', error);
    entry.reconciling = false;
    if (entries.get(tempId) === entry) watchEcho(tempId, entry);
    return;
  }
  entry.reconciling = false;
  if (entries.get(tempId) !== entry) return;
  if (!unconfirmed(entry, tempId)) return settle(tempId);
  const stored = newest.find((message) => message.temp_id === tempId);
  if (stored) {
    mergeIncomingMessage(entry.client, { ...stored, temp_id: tempId }, entry.conversationId, entry.message.sender_id ?? undefined);
    settle(tempId);
    return;
  }
  // Stays in flight so nothing but Retry sends it again.
  uploadStore.setInFlight(tempId, true);
  uploadStore.set(tempId, { isPending: false, error: NOT_DELIVERED });
}

/**
 * Sends what the composer wrote: puts the optimistic message into the open conversation's
 * timeline and hands it to the connection at once, once per temporary id.
 */
export function sendMessage(client: QueryClient, message: ChatMessage, conversation: Conversation, deps: Partial<OutboxDeps> = {}): TempMessageId {
  const conversationId = idText(conversation.id);
  const tempId = insertOptimisticMessage(client, message, conversationId);
  const entry: Entry = {
    client,
    conversationId,
    source: isThreadMessage(message, conversation) ? 'thread' : 'chat',
    message: { ...message, temp_id: tempId },
    conversation,
    deps: { ...defaults, ...deps },
  };
  entries.set(tempId, entry);
  void deliver(tempId, entry, 'first');
  return tempId;
}

/** Retry of a failed upload or of a message the server never stored. */
export function retrySend(tempId: TempMessageId): void {
  const entry = entries.get(tempId);
  if (!entry) return;
  void deliver(tempId, entry, 'retry');
}

/**
 * The connection is back: a message emitted on the lost connection may or may not have reached
 * the server, so it is checked now; one still waiting in the send buffer gets its full wait.
 */
export function reconcileAfterReconnect(): void {
  for (const [tempId, entry] of [...entries]) {
    if (!entry.timer) continue;
    if (entry.emittedLive) void reconcile(tempId);
    else watchEcho(tempId, entry);
  }
}

setReconnectHandler(reconcileAfterReconnect);

/** Whether the outbox still watches this message (tests and the row's Retry). */
export const isWatched = (tempId: TempMessageId): boolean => entries.has(tempId);

/** Stops watching everything (a workspace left behind; tests). */
export function resetOutbox(): void {
  for (const tempId of [...entries.keys()]) settle(tempId);
}
