import { useCallback, useEffect, useState, useSyncExternalStore } from 'react';
import { currentSocket } from '../../../realtime/connection';
import { deliverMessage, retryDelivery, type DeliverableMessage, type DeliveryConversation, type Emitter } from './deliver';
import { uploadFiles } from './uploadFiles';
import { INITIAL_UPLOAD_STATE, uploadStore, type UploadState } from './uploadStore';

const SOCKET_WAIT_MS = 500;

/** The connection object, once there is one; only rows with an unsent message wait for it. */
function useConnectionObject(waiting: boolean): Emitter | null {
  const [socket, setSocket] = useState<Emitter | null>(() => currentSocket());
  useEffect(() => {
    if (!waiting) return;
    const check = () => {
      const next = currentSocket();
      setSocket((held) => (held === next ? held : next));
    };
    check();
    const timer = setInterval(check, SOCKET_WAIT_MS);
    return () => clearInterval(timer);
  }, [waiting]);
  return socket;
}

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
  const socket = useConnectionObject(tempId !== '');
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
    const target = socket ?? currentSocket();
    if (!tempId || !target) return;
    void retryDelivery(message, conversation, { socket: target, upload: uploadFiles });
  }, [tempId, socket, message, conversation]);

  return { uploadState, retry };
}
