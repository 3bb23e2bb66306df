// Lookups: members for "@" mentions (GET "/team/lookup") and the chat roles (GET "/role-system-chats").
import { queryOptions, useQuery } from '@tanstack/react-query';
import { api } from '../../foundation/api';
import { chatRoleKeys, teamLookupKeys } from './keys';
import { byOrder } from './order';
import { idText, type ChatMember, type ChatRole, type Id } from './types';

export function teamLookupQuery(chatId?: Id | null) {
  const params = chatId ? { chatId: idText(chatId) } : undefined;
  return queryOptions({
    queryKey: teamLookupKeys.lookup(chatId),
    queryFn: async () => {
      const { data } = await api.getItem<ChatMember[]>('/team/lookup', undefined, params);
      return Array.isArray(data) ? data : [];
    },
    retry: false,
    refetchOnWindowFocus: false,
  });
}

/** Members by id, each with its chat roles in ascending order. */
export function quickReachMembers(members: readonly ChatMember[]): Map<string, ChatMember> {
  const map = new Map<string, ChatMember>();
  for (const member of members) map.set(idText(member.id), { ...member, role_system_chats: byOrder(member.role_system_chats ?? []) });
  return map;
}

/** The colour of a member's name: the first chat role's colour. */
export const memberColor = (member: ChatMember | undefined): string | undefined => member?.role_system_chats?.[0]?.color || undefined;

export function useTeamLookupQuery(chatId?: Id | null, options: { enabled?: boolean } = {}) {
  return useQuery({ ...teamLookupQuery(chatId), select: quickReachMembers, enabled: options.enabled ?? true });
}

/** The plain member list (for menus that keep server order). */
export function useTeamLookupList(chatId?: Id | null, options: { enabled?: boolean } = {}) {
  return useQuery({ ...teamLookupQuery(chatId), enabled: options.enabled ?? true });
}

export function chatRolesQuery() {
  return queryOptions({
    queryKey: chatRoleKeys.list(),
    queryFn: async () => {
      const { data } = await api.getItem<ChatRole[]>('/role-system-chats');
      return Array.isArray(data) ? data : [];
    },
    select: (roles: ChatRole[]) => byOrder(roles),
    retry: false,
    refetchOnWindowFocus: false,
  });
}

export function useChatRolesQuery(options: { enabled?: boolean } = {}) {
  return useQuery({ ...chatRolesQuery(), enabled: options.enabled ?? true });
}
