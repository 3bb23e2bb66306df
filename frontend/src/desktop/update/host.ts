import { isDesktopHost, onHostEvent } from '../bridge';
import type { UpdateHost } from './updatePanel';

function app() {
  const bound = window.go?.main?.App;
  if (!bound) throw new Error('the desktop bridge is not present');
  return bound;
}

/** The update panel's view of the bound `App` and the host's events. */
export const desktopUpdateHost: UpdateHost = {
  getAppInfo: async () => app().GetAppInfo(),
  checkForUpdates: async () => app().CheckForUpdates(),
  download: async (url) => app().DownloadUpdateWithProgress(url),
  install: async (path) => app().InstallUpdate(path),
  on: (name, handler) => onHostEvent(name, handler),
};

export const hasUpdateHost = (): boolean => isDesktopHost() && !!window.go?.main?.App;
