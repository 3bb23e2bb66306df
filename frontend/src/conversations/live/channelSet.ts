// External-channel conversations: their lists and the unread channel counter.
import { addChannelsUnread } from '../model';
import { QueryKeys } from '../../foundation/query/queryKeys';
import { payloadOf, quietly, safely, } from '../../realtime/listenerSets';
import { listenerSet } from '../../realtime/inbound';
import type { ListenerContext } from './context';
import { announceChannelMessage } from './channelAlert';

/** The event arrives as an object or as a list whose first element is the object. */
export const channelPayloadOf = (raw: unknown) => payloadOf(Array.isArray(raw) ? raw[0] : raw);

export function channelListeners(ctx: ListenerContext) {
  return listenerSet({
    'channel:conversation:mutation': (raw) => {
      const payload = channelPayloadOf(raw);
      quietly('channel conversations', () => ctx.client.invalidateQueries({ queryKey: [QueryKeys.channels.conversations] }));
      // Only a shown timeline refetches, which is the open channel conversation's.
      quietly('channel messages', () => ctx.client.invalidateQueries({ queryKey: [QueryKeys.channels.messages], refetchType: 'active' }));
      const delta = Number(payloadOf(payload.data).unreadDelta);
      if (Number.isFinite(delta) && delta !== 0) safely('unread channels', () => addChannelsUnread(ctx.client, delta));
      // A contact's new message raises the counter; the desktop is told of it.
      const conversationId = payloadOf(payload.data).conversationId ?? payload.recordId;
      if (payload.action === 'message' && delta > 0 && ctx.announceIncoming && conversationId !== undefined && conversationId !== null) {
        safely('announce', () => void announceChannelMessage(ctx, String(conversationId)));
      }
    },
  });
}
