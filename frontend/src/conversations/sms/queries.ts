// Server data of the SMS inbox: message pages per group, devices, sender contacts and group
// participants, and every write on them with its notices.
import { useInfiniteQuery, useMutation, useQuery, useQueryClient, type InfiniteData, type QueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { api } from '../../foundation/api';
import { QueryKeys } from '../../foundation/query/queryKeys';
import { SESSION_KEY } from '../../foundation/query/queryKeys';
import type { SessionEntry } from '../../session/session';
import { judged, withToasts } from '../model/writeResults';
import { withGroupCount, type SmsDevice, type SmsGroup, type SmsGroupCategory, type SmsMessage } from './rules';

export interface SmsPage {
  data: SmsMessage[];
  hasNextPage: boolean;
}

export interface SmsContact {
  id: string;
  name?: string;
  linked_at?: string | null;
}

export interface SmsParticipant {
  id: string;
  name?: string;
  online?: boolean;
}

export interface TaskWorkflow {
  id: string;
  name?: string;
  is_default?: boolean;
}

export const smsPagesKey = (group: SmsGroup, senderIds: string) => [QueryKeys.sms.query, group.queryCategory, JSON.stringify({ category: group.category, sender_ids: senderIds })] as const;

export function useSmsMessages(group: SmsGroup, senderIds: string) {
  const client = useQueryClient();
  const key = smsPagesKey(group, senderIds);
  return useInfiniteQuery({
    queryKey: key,
    queryFn: async ({ pageParam }): Promise<SmsPage> => {
      const params: Record<string, unknown> = { sender_ids: senderIds };
      if (group.category !== 'ALL') params.category = group.category;
      const page = await api.getMessageCursorPage<SmsMessage>('/sms-mobile-link', pageParam, client.getQueryData(key), key, params);
      return { data: page.data ?? [], hasNextPage: page.hasNextPage };
    },
    initialPageParam: undefined as string | undefined,
    getNextPageParam: (last: SmsPage) => (last.hasNextPage && last.data.length ? String(last.data[last.data.length - 1].id) : undefined),
    staleTime: 0,
  });
}

/** Every message of the cached pages, oldest first (the server pages newest first). */
export function oldestFirst(data: InfiniteData<SmsPage> | undefined): SmsMessage[] {
  const all = (data?.pages ?? []).flatMap((page) => page.data);
  const seen = new Set<string>();
  const unique = all.filter((message) => (seen.has(String(message.id)) ? false : (seen.add(String(message.id)), true)));
  return unique.reverse();
}

export const useSmsDevices = (enabled = true) =>
  useQuery({ queryKey: [QueryKeys.sms.devices], queryFn: () => api.getData<SmsDevice[]>('/sms-mobile-link/mobile-linked-devices'), enabled });

export const useSmsContacts = (enabled = true) =>
  useQuery({ queryKey: [QueryKeys.sms.contacts], queryFn: () => api.getData<SmsContact[]>('/sms-mobile-link/senders'), enabled });

export const useSmsParticipants = (category: SmsGroupCategory, enabled: boolean) =>
  useQuery({
    queryKey: [QueryKeys.sms.details, category],
    queryFn: () => api.getData<SmsParticipant[]>(`/sms-mobile-link/permissions?category=${encodeURIComponent(category)}`),
    enabled,
  });

export const useTaskWorkflows = (enabled: boolean) =>
  useQuery({ queryKey: [QueryKeys.workflows.query], queryFn: () => api.getData<TaskWorkflow[]>('/workflows'), enabled });

/** Sets one group's local unread count (or all of them) in the cached session. */
export function setLocalUnread(client: QueryClient, category: SmsGroupCategory | undefined, count: number) {
  client.setQueryData<SessionEntry>(SESSION_KEY, (entry) => {
    const list = entry?.data?.unread_sms_by_category;
    if (!entry?.data || !Array.isArray(list)) return entry;
    return { ...entry, data: { ...entry.data, unread_sms_by_category: withGroupCount(list, category, count) } };
  });
}

export const refetchSession = (client: QueryClient) => client.refetchQueries({ queryKey: SESSION_KEY });

const patch = <T = unknown>(path: string, body: unknown) => judged(api.patchUrl<T>(path, body));

/**
 * Marks a group read (or the whole section with no group) and sets its counts to 0; from a menu
 * the pages start over, at the bottom of a timeline they stay. Failures stay silent.
 */
export function useMarkSmsRead() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ group }: { group?: SmsGroup; resetPages: boolean }) =>
      patch('/sms-mobile-link/mark-all-read-by-category', group ? { category: group.category } : { mark_all_categories: true }),
    onMutate: ({ group, resetPages }) => {
      setLocalUnread(client, group?.category, 0);
      if (!resetPages) return;
      void client.resetQueries({ queryKey: group ? [QueryKeys.sms.query, group.queryCategory] : [QueryKeys.sms.query] });
    },
    onError: (error) => console.warn('SMS mark read failed:', error),
  });
}

/** A write with the loading and success notices; the inbox's pages are refreshed after it. */
function useSmsWrite<V>(write: (vars: V) => Promise<unknown>, texts: (vars: V) => [string, string], after?: (client: QueryClient, vars: V) => void) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (vars: V) => {
      const [loading, success] = texts(vars);
      return withToasts(write(vars), loading, success);
    },
    onSettled: (_data, _error, vars) => {
      void client.invalidateQueries({ queryKey: [QueryKeys.sms.query] });
      after?.(client, vars);
    },
  });
}

export function useRecategorise() {
  const { t } = useTranslation();
  return useSmsWrite(
    ({ messageId, category }: { messageId: string; category: string }) => patch('/sms-mobile-link/update-message-category', { messageId, category }),
    ({ category }) => (category === 'UNCLASSIFIED' ? [t('SMS.uncategorizing'), t('SMS.SMS message uncategorized successfully!')] : [t('SMS.categorizing'), t('SMS.SMS message categorized successfully!')]),
    (client) => void refetchSession(client),
  );
}

export function useAutoClassify() {
  const { t } = useTranslation();
  return useSmsWrite(
    ({ messageId }: { messageId: string }) => patch('/sms-mobile-link/auto-classify-message', { messageId }),
    () => [t('SMS.autoClassifying'), t('SMS.SMS message classified successfully!, do you want to create related item?')],
    (client) => void refetchSession(client),
  );
}

export function useLinkSender() {
  const { t } = useTranslation();
  return useSmsWrite(
    ({ senderId, link }: { senderId: string; link: boolean }) => patch(link ? '/sms-mobile-link/link-sender' : '/sms-mobile-link/unlink-sender', { sender_id: senderId }),
    ({ link }) => (link ? [t('SMS.linking'), t('SMS.SMS contact linked successfully!')] : [t('SMS.unlinking'), t('SMS.SMS contact unlinked successfully!')]),
    (client) => {
      void client.invalidateQueries({ queryKey: [QueryKeys.sms.contacts] });
      void refetchSession(client);
    },
  );
}

export function useSetWorkflow() {
  const { t } = useTranslation();
  return useSmsWrite(
    ({ workflowId }: { workflowId: string }) => patch('/sms-mobile-link/update-sms-workflow', { workflowId }),
    () => [t('SMS.updatingWorkflow'), t('SMS.SMS workflow updated successfully!')],
    (client) => void refetchSession(client),
  );
}

export function useStopSync() {
  const { t } = useTranslation();
  return useSmsWrite(
    ({ deviceId }: { deviceId?: string }) => patch('/sms-mobile-link/stop-sync-new-message', deviceId ? { is_native_platform: false, device_id: deviceId } : { is_native_platform: false }),
    () => [t('SMS.stopping'), t('SMS.Syncronization stopped successfully!')],
    (client) => {
      void client.invalidateQueries({ queryKey: [QueryKeys.sms.devices] });
      void refetchSession(client);
    },
  );
}

export function useRenameDevice() {
  const { t } = useTranslation();
  return useSmsWrite(
    ({ id, name }: { id: string; name: string }) => patch(`/sms-mobile-link/${encodeURIComponent(id)}/update-device-info`, { device_name: name }),
    () => [t('SMS.renaming'), t('SMS.Device renamed successfully!')],
    (client) => void client.invalidateQueries({ queryKey: [QueryKeys.sms.devices] }),
  );
}

export function useChangeParticipants(category: SmsGroupCategory) {
  const { t } = useTranslation();
  const client = useQueryClient();
  return useMutation({
    mutationFn: (memberIds: string[]) =>
      withToasts(patch<SmsParticipant[]>('/sms-mobile-link/permissions', { category, member_ids: memberIds }), t('SMS.updatingParticipants'), t('SMS.SMS group participants updated successfully!')),
    onSettled: () => void client.invalidateQueries({ queryKey: [QueryKeys.sms.details, category] }),
  });
}
