// A channel conversation's new message as a desktop alert. The realtime event names only the
// conversation, so its newest page is read; the server answers it only to members who may see
// that channel, which is what decides who is told.
import { apiClient, type ApiEnvelope } from '../../foundation/api';
import { QueryKeys } from '../../foundation/query/queryKeys';
import { useNotificationPrefs } from '../../foundation/preferences/notificationPrefs';
import { useInboxState } from '../channels/inboxState';
import type { ListenerContext } from './context';
import { describeChannelMessage } from './incoming';

interface CachedConversation {
  id?: unknown;
  contact_name?: unknown;
  chatwoot_conversation_id?: unknown;
}

function cachedContactName(ctx: ListenerContext, conversationId: string): string {
  for (const [, entry] of ctx.client.getQueriesData<{ pages?: { items?: CachedConversation[] }[] }>({ queryKey: [QueryKeys.channels.conversations] })) {
    for (const page of entry?.pages ?? []) {
      const found = page?.items?.find((item) => String(item?.id) === conversationId);
      if (found) return typeof found.contact_name === 'string' && found.contact_name ? found.contact_name : `#${String(found.chatwoot_conversation_id ?? '')}`;
    }
  }
  return '';
}

export async function announceChannelMessage(ctx: ListenerContext, conversationId: string): Promise<void> {
  // Nothing to tell a member who is looking, or who switched alerts off: no request either.
  if (!useNotificationPrefs.getState().enabled || (document.visibilityState === 'visible' && document.hasFocus())) return;
  try {
    const response = await apiClient.get<ApiEnvelope<{ items?: unknown[] }>>(`/channels/conversations/${encodeURIComponent(conversationId)}/messages`);
    if (response.data?.status === false) return;
    const items = (response.data?.data?.items ?? []) as Parameters<typeof describeChannelMessage>[1];
    const onScreen = ctx.chatViewShowing() && useInboxState.getState().openId === conversationId;
    const message = describeChannelMessage(conversationId, items, { contactName: cachedContactName(ctx, conversationId), place: ctx.translate('Notifications.channelPlace'), onScreen });
    if (message) ctx.announceIncoming?.(message);
  } catch (error) {
    // Refused (no access to that channel) or offline: no alert.
    console.info('Channel alert skipped:', error);
  }
}
