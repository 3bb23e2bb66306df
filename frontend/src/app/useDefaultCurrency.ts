import { useQuery } from '@tanstack/react-query';
import { useWorkspace } from '../session/workspaceStore';
import { api, Endpoints } from '../foundation/api';
import { ListId } from '../foundation/query/listFilters';
import { QueryKeys } from '../foundation/query/queryKeys';

/** The workspace's primary currency, for the office modules; fetched only inside a workspace. */
export function useDefaultCurrency() {
  const workspaceId = useWorkspace()?.id;
  const query = useQuery({
    queryKey: [QueryKeys.currencies.default, ListId.defaultCurrency, String(workspaceId ?? '')],
    queryFn: () => api.getTablePage<unknown[]>(Endpoints.DEFAULT_CURRENCY, { page: 1, is_primary: true }, 100),
    enabled: workspaceId !== undefined && workspaceId !== null,
    retry: false,
  });
  return query.data?.data?.[0];
}
