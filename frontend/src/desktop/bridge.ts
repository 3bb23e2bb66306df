// The desktop host publishes its bound object at window.go.main.App and its event
// runtime at window.runtime; a plain browser has neither.

export interface AppInfo {
  arch: string;
  name: string;
  platform: string;
  version: string;
}

interface BoundApp {
  GetAppInfo(): Promise<string>;
  CheckForUpdates(): Promise<string>;
  DownloadUpdateWithProgress(url: string): Promise<boolean>;
  InstallUpdate(path: string): Promise<boolean>;
}

interface EventRuntime {
  EventsOnMultiple(name: string, handler: (payload: string) => void, maxCallbacks: number): () => void;
  EventsOff(name: string, ...more: string[]): void;
}

declare global {
  interface Window {
    go?: { main?: { App?: BoundApp } };
    runtime?: EventRuntime;
  }
}

export function isDesktopHost(): boolean {
  return typeof window !== 'undefined' && window.runtime !== undefined && window.runtime !== null;
}

function boundApp(): BoundApp | undefined {
  return typeof window === 'undefined' ? undefined : window.go?.main?.App;
}

export async function getAppInfo(): Promise<AppInfo | undefined> {
  const app = boundApp();
  if (!app) return undefined;
  return JSON.parse(await app.GetAppInfo()) as AppInfo;
}

/** Subscribes without a call limit; the returned function unsubscribes every handler of that name. */
export function onHostEvent(name: string, handler: (payload: string) => void): () => void {
  const runtime = typeof window === 'undefined' ? undefined : window.runtime;
  if (!runtime) return () => {};
  runtime.EventsOnMultiple(name, handler, -1);
  return () => runtime.EventsOff(name);
}
