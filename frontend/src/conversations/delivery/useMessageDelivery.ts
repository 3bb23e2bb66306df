import { useCallback, useSyncExternalStore } from 'react';
import type { DeliverableMessage, DeliveryConversation } from './deliver';
import { retrySend } from './outbox';
import { INITIAL_UPLOAD_STATE, uploadStore, type UploadState } from './uploadStore';

const noop = () => () => {};

export interface MessageDelivery {
  uploadState: UploadState;
  retry: () => void;
}

/**
 * What a row shows of an optimistic message's delivery. The row never starts a delivery: the
 * outbox does when the message is written; the row only offers Retry after a failure.
 */
export function useMessageDelivery(message: DeliverableMessage, _conversation?: DeliveryConversation | null): MessageDelivery {
  const tempId = message.temp_id ?? '';
  const subscribe = useCallback((listener: () => void) => (tempId ? uploadStore.subscribe(tempId, listener) : noop()), [tempId]);
  const uploadState = useSyncExternalStore(subscribe, () => (tempId ? uploadStore.get(tempId) : INITIAL_UPLOAD_STATE));
  const retry = useCallback(() => {
    if (tempId) retrySend(tempId);
  }, [tempId]);
  return { uploadState, retry };
}
