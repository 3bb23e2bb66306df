// Server data of the group and role dialogs (loaded with them): the writes on groups, the chat roles with their
// details and writes, the paged member picker, the workspace roles and the invitation.
import { keepPreviousData, queryOptions, useInfiniteQuery, useMutation, useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { api } from '../../foundation/api';
import { QueryKeys } from '../../foundation/query/queryKeys';
import { chatKeys, chatRoleKeys, idText, teamLookupKeys, type ChatRole, type Conversation, type Id } from '../model';
import { judged, withToasts } from '../model/writeResults';
import type { CreateGroupBody, EditGroupBody } from './groupForm';
import type { InviteEntry } from './invite';

export const MEMBER_PICKER_PAGE = 120;
const ROLES_PAGE = 100;

export const groupKeys = {
  roleDetails: (id: Id) => [QueryKeys.chatRoles.details, idText(id)] as const,
  memberPicker: (search: string) => [QueryKeys.team.dropdown, JSON.stringify({ perPage: MEMBER_PICKER_PAGE, is_deleted: false, search })] as const,
  workspaceRoles: () => [QueryKeys.roles.dropdown, JSON.stringify({ perPage: ROLES_PAGE })] as const,
};

/** A chat role as the roles page and the editor read it. */
export interface RoleRecord extends ChatRole {
  members_count?: number;
  members?: { id: Id; name?: string }[];
  updatedAt?: string;
}

const write = <T,>(request: Promise<{ status?: boolean; message?: string; data?: T }>) => judged(request);

function refreshLists(client: QueryClient) {
  void client.invalidateQueries({ queryKey: chatKeys.lists() });
  void client.invalidateQueries({ queryKey: [QueryKeys.chats.dropdown] });
}

export function useCreateGroup() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: (body: CreateGroupBody) =>
      withToasts(write(api.postItem<Conversation>('/chats', body)), t('Chat.groupForm.creating'), t('Chat.groupForm.created')),
    onSuccess: () => refreshLists(client),
  });
}

export function useEditGroup() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: ({ id, body }: { id: Id; body: EditGroupBody }) =>
      withToasts(write(api.patchItem<Conversation>('/chats', idText(id), body)), t('Chat.groupForm.updating'), t('Chat.groupForm.updated')),
    onSuccess: (_result, { id }) => {
      void client.invalidateQueries({ queryKey: chatKeys.lists() });
      void client.invalidateQueries({ queryKey: chatKeys.details(id) });
      void client.invalidateQueries({ queryKey: [QueryKeys.chats.dropdown] });
    },
  });
}

export function roleListQuery(params: Record<string, string> = {}) {
  return queryOptions({
    queryKey: chatRoleKeys.list(params),
    queryFn: async () => {
      const { data } = await api.getItem<RoleRecord[]>('/role-system-chats', undefined, params);
      return Array.isArray(data) ? data : [];
    },
    retry: false,
    refetchOnWindowFocus: false,
    refetchOnReconnect: false,
  });
}

export const useRoleList = () => useQuery(roleListQuery());

export function useRoleDetails(id: Id | undefined) {
  return useQuery({
    queryKey: groupKeys.roleDetails(id ?? ''),
    queryFn: async () => (await api.getItem<RoleRecord>('/role-system-chats', idText(id))).data,
    enabled: id !== undefined && idText(id) !== '',
    retry: false,
    refetchOnWindowFocus: false,
  });
}

export interface RoleBody {
  name: string;
  color: string | null;
  permissions: Record<string, boolean>;
  memberIds: string[];
}

function refreshRoles(client: QueryClient, id?: Id) {
  void client.invalidateQueries({ queryKey: chatRoleKeys.lists() });
  void client.invalidateQueries({ queryKey: teamLookupKeys.all() });
  if (id !== undefined) void client.invalidateQueries({ queryKey: groupKeys.roleDetails(id) });
}

export function useSaveRole() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: ({ id, body }: { id?: Id; body: RoleBody }) =>
      id === undefined
        ? withToasts(write(api.postItem<RoleRecord>('/role-system-chats', body)), t('Chat.roles.adding'), t('Chat.roles.added'))
        : withToasts(write(api.patchItem<RoleRecord>('/role-system-chats', idText(id), body)), t('Chat.roles.editing'), t('Chat.roles.edited')),
    onSuccess: (_result, { id }) => refreshRoles(client, id),
  });
}

export function useDeleteRole() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: ({ id }: { id: Id }) =>
      withToasts(
        judged(api.deleteItem(`/role-system-chats/${encodeURIComponent(idText(id))}`).then((message) => ({ message, status: true }))),
        t('Chat.roles.deleting'),
        t('Chat.roles.deleted'),
      ),
    onSuccess: () => refreshRoles(client),
  });
}

export function useReorderRoles() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    // The path ends with a slash, as the platform's does.
    mutationFn: (body: { roles: { id: string; order: number }[] }) =>
      withToasts(write(api.patchUrl('/role-system-chats/order/', body)), t('Chat.roles.editing'), t('Chat.roles.edited')),
    onSuccess: () => refreshRoles(client),
  });
}

export interface PickerMember {
  id: Id;
  name?: string;
  email?: string;
}

export function useMemberPicker(search: string) {
  return useInfiniteQuery({
    queryKey: groupKeys.memberPicker(search),
    queryFn: async ({ pageParam }) => {
      const page = await api.getTablePage<PickerMember[]>('/dropdowns/workspace/members', { page: pageParam, is_deleted: false, search }, MEMBER_PICKER_PAGE);
      return { data: page.data ?? [], next: page.meta?.next };
    },
    initialPageParam: 1,
    getNextPageParam: (last) => (typeof last.next === 'number' ? last.next : undefined),
    placeholderData: keepPreviousData,
    retry: false,
    refetchOnWindowFocus: false,
  });
}

export function useWorkspaceRoles() {
  return useQuery({
    queryKey: groupKeys.workspaceRoles(),
    queryFn: async () => (await api.getTablePage<{ id: Id; name?: string }[]>('/dropdowns/workspace/roles', { page: 1 }, ROLES_PAGE)).data ?? [],
    retry: false,
    refetchOnWindowFocus: false,
  });
}

export function useInviteUsers() {
  const client = useQueryClient();
  const { t } = useTranslation();
  return useMutation({
    mutationFn: (emails: InviteEntry[]) => withToasts(write(api.postItem('/team/invite', { emails })), t('Chat.invite.sending'), t('Chat.invite.sent')),
    onSuccess: () => {
      void client.invalidateQueries({ queryKey: [QueryKeys.team.dropdown] });
      void client.invalidateQueries({ queryKey: [QueryKeys.team.query] });
    },
  });
}

export { useChangeParticipants } from './participantWrites';
