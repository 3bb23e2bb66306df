// Clients and cases for "/" mentions, searched on the server as the member types.
import { keepPreviousData, queryOptions, useQuery } from '@tanstack/react-query';
import { api } from '../../../foundation/api';
import { QueryKeys } from '../../../foundation/query/queryKeys';
import type { DropdownEntry } from './mentionItems';

const CLIENTS_PER_PAGE = 120;
const CASES_PER_PAGE = 100;

function dropdownQuery(root: string, path: string, perPage: number, search: string) {
  const params = { is_trashed: false, perPage, search };
  return queryOptions({
    queryKey: [root, 'mentions', JSON.stringify(params)] as const,
    queryFn: async () => {
      const page = await api.getPage<DropdownEntry[]>(path, 1, params);
      return Array.isArray(page.data) ? page.data : [];
    },
    retry: false,
    refetchOnWindowFocus: false,
    staleTime: 30_000,
  });
}

export const clientsMentionQuery = (search: string) => dropdownQuery(QueryKeys.clients.dropdown, '/dropdowns/workspace/clients', CLIENTS_PER_PAGE, search);
export const casesMentionQuery = (search: string) => dropdownQuery(QueryKeys.cases.dropdown, '/dropdowns/workspace/cases', CASES_PER_PAGE, search);

export function useRecordMentions(search: string, enabled: boolean) {
  const clients = useQuery({ ...clientsMentionQuery(search), enabled, placeholderData: keepPreviousData });
  const cases = useQuery({ ...casesMentionQuery(search), enabled, placeholderData: keepPreviousData });
  return { clients: clients.data ?? [], cases: cases.data ?? [], isLoading: clients.isPending || cases.isPending };
}
