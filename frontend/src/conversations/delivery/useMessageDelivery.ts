import { useCallback, useEffect, useSyncExternalStore } from 'react';
import { currentChannel, subscribeChannel } from '../../realtime/outbound';
import { deliverMessage, retryDelivery, type DeliverableMessage, type DeliveryConversation, type Emitter } from './deliver';
import { uploadFiles } from './uploadFiles';
import { INITIAL_UPLOAD_STATE, uploadStore, type UploadState } from './uploadStore';

const noop = () => () => {};

export interface MessageDelivery {
  uploadState: UploadState;
  retry: () => void;
}

/**
 * Drives delivery of an optimistic message from its timeline row: once per temporary id however
 * often the row is drawn; only `retry` delivers again after a failed upload.
 */
export function useMessageDelivery(message: DeliverableMessage, conversation: DeliveryConversation | null | undefined): MessageDelivery {
  const tempId = message.temp_id ?? '';
  // The connection object, once there is one; the row delivers when it appears or changes.
  const socket: Emitter | null = useSyncExternalStore(subscribeChannel, currentChannel);
  const subscribe = useCallback((listener: () => void) => (tempId ? uploadStore.subscribe(tempId, listener) : noop()), [tempId]);
  const uploadState = useSyncExternalStore(
    subscribe,
    () => (tempId ? uploadStore.get(tempId) : INITIAL_UPLOAD_STATE),
  );

  useEffect(() => {
    if (!tempId || !socket) return;
    void deliverMessage(message, conversation, { socket, upload: uploadFiles }, 'first');
    // Runs on every draw on purpose; SentMessageSet and the in-flight mark keep it to one delivery.
  });

  const retry = useCallback(() => {
    const target = socket ?? currentChannel();
    if (!tempId || !target) return;
    void retryDelivery(message, conversation, { socket: target, upload: uploadFiles });
  }, [tempId, socket, message, conversation]);

  return { uploadState, retry };
}
