import { readJson, StorageKeys, type KeyValueStorage } from '../preferences/localStore';

export const CLIENT_PLATFORM = 'desktop';

export interface HeaderInputs {
  deviceId: string;
  forwardedFor: string;
  storage: KeyValueStorage | undefined;
  administrationHost: boolean;
}

/** The headers every request carries, in the order the platform expects them. */
export function requestHeaders({ deviceId, forwardedFor, storage, administrationHost }: HeaderInputs): [string, string][] {
  const headers: [string, string][] = [
    ['fingerprint', deviceId],
    ['x-forwarded-for', forwardedFor],
  ];
  const workspace = readJson<{ id?: unknown } | null>(StorageKeys.workspace, storage);
  const workspaceId = workspace && typeof workspace === 'object' ? workspace.id : undefined;
  if (!administrationHost && workspaceId !== undefined && workspaceId !== null && workspaceId !== '') {
    headers.push(['x-workspace-id', String(workspaceId)]);
  }
  headers.push(['x-platform', CLIENT_PLATFORM]);
  return headers;
}

/** The path prefixes on which an ended sign-in sends the page back to sign-in. */
export function documentAfter440(pathname: string, administrationHost: boolean): string | undefined {
  const inWorkspaceArea = pathname.startsWith('/workspaces') || pathname.startsWith('/w/') || pathname === '/w';
  if (!inWorkspaceArea) return undefined;
  return administrationHost ? '/' : '/auth/login';
}
