import { queryClient } from '../query/queryClient';
import { apiClient } from './client';
import { createOperations } from './operations';

export { apiClient } from './client';
export { Endpoints } from './endpoints';
export type { ApiEnvelope, ApiFieldError } from './envelope';
export { isHttpClientError } from './apiClient';

export const api = createOperations(apiClient, (key) => queryClient.getQueryData(key));
