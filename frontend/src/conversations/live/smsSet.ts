// SMS relay events of linked phones.
import type { QueryClient } from '@tanstack/react-query';
import { sessionKey } from '../model';
import { QueryKeys } from '../../foundation/query/queryKeys';
import type { SessionEntry } from '../../session/session';
import { payloadOf, quietly, safely, } from '../../realtime/listenerSets';
import { listenerSet } from '../../realtime/inbound';
import type { ListenerContext } from './context';
import { useSmsRelayState } from './smsRelayState';
import { describeSms } from './incoming';

export const ALL_SMS_CONVERSATION = 'all-sms-messages';

interface SmsCategoryCount {
  category?: string;
  with_sender?: boolean;
  count?: number;
}

/** One more unread SMS: the "ALL" entry and the entry of its category, for the current filter. */
export function countNewSms(entries: readonly SmsCategoryCount[], category: unknown, withSender: boolean): SmsCategoryCount[] {
  return entries.map((entry) => {
    if (!entry || entry.with_sender !== withSender) return entry;
    const hit = entry.category === 'ALL' || (typeof category === 'string' && category !== 'ALL' && entry.category === category);
    return hit ? { ...entry, count: Math.max((entry.count ?? 0) + 1, 0) } : entry;
  });
}

const refetchSession = (client: QueryClient) => quietly('session', () => client.refetchQueries({ queryKey: sessionKey() }));
const refetchDevices = (client: QueryClient) => quietly('sms devices', () => client.invalidateQueries({ queryKey: [QueryKeys.sms.devices] }));

export function smsListeners(ctx: ListenerContext) {
  const relay = () => useSmsRelayState.getState();
  return listenerSet({
    'sms:mobile-link:generated': (raw) => {
      const token = payloadOf(raw).mobileLinkToken;
      if (typeof token === 'string' && token !== '') safely('qr value', () => relay().setQrValue(token));
    },
    'sms:mobile-link:verify:success': () => {
      refetchSession(ctx.client);
      refetchDevices(ctx.client);
      safely('qr dialog', () => {
        const wasOpen = relay().qrDialogOpen;
        relay().setQrDialogOpen(false);
        if (wasOpen) ctx.notifySuccess(ctx.translate('Chat.smsDeviceConnected'));
      });
    },
    'sms:mobile-link:new-message': (raw) => {
      const payload = payloadOf(raw);
      // The open "all" group shows the text itself; the counts still rise.
      if (ctx.openConversationId() !== ALL_SMS_CONVERSATION) safely('sound', () => ctx.playMessageSound());
      safely('sms counters', () => {
        const withSender = ctx.contactsFilter();
        ctx.client.setQueryData<SessionEntry>(sessionKey(), (entry) => {
          const list = entry?.data?.unread_sms_by_category;
          if (!entry?.data || !Array.isArray(list)) return entry;
          return { ...entry, data: { ...entry.data, unread_sms_by_category: countNewSms(list as SmsCategoryCount[], payload.category, withSender) } };
        });
      });
      quietly('sms lists', () => ctx.client.invalidateQueries({ queryKey: [QueryKeys.sms.query] }));
      safely('announce', () => {
        if (!ctx.announceIncoming) return;
        const session = ctx.client.getQueryData<SessionEntry>(sessionKey())?.data as { is_owner?: boolean; sms_categories?: unknown } | undefined;
        const allowedAll = session?.is_owner === true || (Array.isArray(session?.sms_categories) && session.sms_categories.includes('ALL'));
        const onScreenGroup = ctx.chatViewShowing() ? ctx.openConversationId() : null;
        ctx.announceIncoming(describeSms(payload, { allowedAll, place: ctx.translate('Notifications.smsPlace'), onScreenGroup }));
      });
    },
    'sms:mobile-link:update-sms-workflow': (raw) => {
      refetchSession(ctx.client);
      const workflow = payloadOf(payloadOf(raw).data).workflow;
      safely('sms workflow', () => relay().setWorkflow(workflow ?? null));
    },
    'sms:mobile-link:stop-sync-new-message': () => {
      refetchSession(ctx.client);
      refetchDevices(ctx.client);
    },
    'sms:mobile-link:update-device-info': () => refetchDevices(ctx.client),
    'sms:mobile-device:offline': () => refetchDevices(ctx.client),
    'sms:mobile-device:online': () => refetchDevices(ctx.client),
  });
}
