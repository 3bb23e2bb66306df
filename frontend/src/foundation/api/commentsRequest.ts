import { config } from '../config';
import { browserStorage } from '../preferences/localStore';
import { isAdministrationHost, setting } from '../config';
import { getDeviceId } from './deviceId';
import { requestHeaders } from './headers';

/** The rich-text comments of the office modules talk fetch directly, with the same headers. */
export async function commentsRequest<T>(path: string, init: RequestInit = {}): Promise<T> {
  const headers = new Headers(init.headers);
  for (const [name, value] of requestHeaders({
    deviceId: await getDeviceId(),
    forwardedFor: setting('X_FORWARDED_FOR') || '10.0.0.1',
    storage: browserStorage(),
    administrationHost: isAdministrationHost(),
  })) {
    headers.set(name, value);
  }
  headers.set('Content-Type', 'application/json');
  const response = await fetch(`${config.API_URL}${path}`, { ...init, headers, credentials: 'include' });
  if (!response.ok) throw new Error(`HTTP ${response.status}: ${await response.text()}`);
  return (await response.json()) as T;
}
