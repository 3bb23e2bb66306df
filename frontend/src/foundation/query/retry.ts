import axios from 'axios';

export const MAX_RETRIES = 3;

/** Only failures that got no answer at all (network, abort) are worth another try. */
export function shouldRetry(failureCount: number, error: unknown): boolean {
  if (failureCount >= MAX_RETRIES) return false;
  return axios.isAxiosError(error) && error.response === undefined;
}

export function retryDelay(failureIndex: number): number {
  return Math.min(1000 * 2 ** failureIndex, 4000);
}
