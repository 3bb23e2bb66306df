import { queryOptions, useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { apiClient, api, type ApiEnvelope } from '../foundation/api';
import { QueryKeys } from '../foundation/query/queryKeys';

export interface Profile {
  id?: string | number;
  name?: string;
  email?: string;
  phone?: string;
  native_language?: string;
  calendar_type?: string | null;
}

export interface AccountValues {
  name: string;
  email: string;
  phone: string;
  native_language: string;
}

export interface PasswordValues {
  oldPassword: string;
  newPassword: string;
}

export const profileKey = () => [QueryKeys.profile.query] as const;

export const profileQuery = queryOptions({
  queryKey: profileKey(),
  queryFn: () => api.getData<Profile>('/profile'),
  refetchOnWindowFocus: false,
});

export const useProfileQuery = () => useQuery(profileQuery);

async function send<T>(request: Promise<{ data: ApiEnvelope<T> }>): Promise<ApiEnvelope<T>> {
  const envelope = (await request).data;
  if (!envelope.status) throw new Error(envelope.message || 'Request failed');
  return envelope;
}

export const saveAccount = (values: AccountValues) => send<Profile>(apiClient.patch('/profile/', values));
export const changePassword = (values: PasswordValues) => send<null>(apiClient.patch('/profile/update-password/', values));
export const deleteAccount = () => send<null>(apiClient.delete('/profile'));

export function useInvalidateProfile() {
  const client = useQueryClient();
  return () => client.invalidateQueries({ queryKey: profileKey() });
}

export const useSaveAccount = () => useMutation({ mutationFn: saveAccount });
export const useChangePassword = () => useMutation({ mutationFn: changePassword });
export const useDeleteAccount = () => useMutation({ mutationFn: deleteAccount });
