import { apiClient, type ApiEnvelope } from '../../foundation/api';

/** GET of one record; a 2xx envelope that says false fails like any other refusal. */
export async function fetchRecord<T>(path: string): Promise<T> {
  const envelope = (await apiClient.get<ApiEnvelope<T>>(path)).data;
  if (!envelope?.status || !envelope.data) throw new Error(envelope?.message || 'Failed to fetch data');
  return envelope.data;
}
