// The update panel's state and steps, without React: the user bar holds one
// instance while the conversation list is shown.

export const UNKNOWN_VERSION = '9999.0.0';
export const CHECK_INTERVAL_MS = 3_600_000;
export const HOST_EVENTS = ['download-progress', 'download-complete', 'download-error', 'install-error'] as const;
export type HostEventName = (typeof HOST_EVENTS)[number];

/** What the panel needs from the desktop host. */
export interface UpdateHost {
  getAppInfo(): Promise<string>;
  checkForUpdates(): Promise<string>;
  download(url: string): Promise<boolean>;
  install(path: string): Promise<boolean>;
  /** Subscribes one handler; the answer removes every handler of that event. */
  on(name: HostEventName, handler: (payload: string) => void): () => void;
}

export interface UpdateInfo {
  available: boolean;
  version?: string;
  notes?: string;
  url?: string;
  size?: number;
  pub_date?: string;
}

export interface DownloadProgress {
  percent: number;
  downloaded: number;
  total: number;
  speed: string;
}

/** A status line: a text key plus what goes into it. */
export type StatusLine =
  | { key: '' }
  | { key: 'Chat.Checking' | 'Chat.Up to date' | 'Chat.Check failed' | 'Chat.Starting download' | 'Chat.Download failed' }
  | { key: 'Chat.Download complete! Installing' | 'Chat.Update installed! App will restart' }
  | { key: 'Chat.Installation failed' | 'Chat.Installation error' | 'Chat.An error happend' }
  | { key: 'Chat.available!'; version: string }
  | { key: 'Chat.Downloading'; percent: number; speed: string };

export type ErrorKey =
  | 'Chat.Update download failed reason'
  | 'Chat.Update install failed reason'
  | 'Chat.Update failed permission'
  | 'Chat.Update failed launch'
  | 'Chat.Update failed missing file';

export interface UpdatePanelState {
  updateInfo?: UpdateInfo;
  status: StatusLine;
  errorKey?: ErrorKey;
  checking: boolean;
  downloading: boolean;
  currentVersion: string;
  progress?: DownloadProgress;
  bannerShown: boolean;
}

export const INITIAL_STATE: UpdatePanelState = {
  status: { key: '' },
  checking: false,
  downloading: false,
  currentVersion: UNKNOWN_VERSION,
  bannerShown: true,
};

export type Translate = (key: string) => string;

export function statusText(status: StatusLine, t: Translate): string {
  switch (status.key) {
    case '':
      return '';
    case 'Chat.available!':
      return `${t('Chat.Update')} ${status.version} ${t('Chat.available!')}`;
    case 'Chat.Downloading':
      return `${t('Chat.Downloading')}... ${Math.round(status.percent)}% (${status.speed})`;
    default:
      return t(status.key);
  }
}

/** The explanation for an "install-error" step. */
export function installErrorKey(step: string): ErrorKey {
  switch (step) {
    case 'move_aside':
    case 'place_new':
      return 'Chat.Update failed permission';
    case 'relaunch':
      return 'Chat.Update failed launch';
    case 'not_found':
      return 'Chat.Update failed missing file';
    default:
      return 'Chat.Update install failed reason';
  }
}

/** "install-error" carries {"step","detail"}; anything else is all detail. */
export function parseInstallError(payload: string): { step: string; detail: string } {
  try {
    const parsed: unknown = JSON.parse(payload);
    if (parsed && typeof parsed === 'object') {
      const { step, detail } = parsed as { step?: unknown; detail?: unknown };
      return { step: typeof step === 'string' ? step : '', detail: typeof detail === 'string' ? detail : '' };
    }
  } catch {
    // not JSON: the whole text explains
  }
  return { step: '', detail: payload };
}

export type Report = (message: string, details: { step?: string; detail?: string }) => void;

export interface PanelOptions {
  host: UpdateHost;
  report: Report;
  log?: Pick<Console, 'error' | 'warn'>;
  setInterval?: (run: () => void, ms: number) => unknown;
  clearInterval?: (id: unknown) => void;
}

export class UpdatePanel {
  private state: UpdatePanelState = INITIAL_STATE;
  private readonly listeners = new Set<() => void>();
  private unsubscribers: (() => void)[] = [];
  private timer: unknown;
  private live = false;
  private readonly log: Pick<Console, 'error' | 'warn'>;

  constructor(private readonly options: PanelOptions) {
    this.log = options.log ?? console;
  }

  get snapshot(): UpdatePanelState {
    return this.state;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(change: Partial<UpdatePanelState>): void {
    this.state = { ...this.state, ...change };
    for (const listener of this.listeners) listener();
  }

  /** The panel is shown: version, host events, a check now and every hour. */
  start(): void {
    if (this.live) return;
    this.live = true;
    const { host } = this.options;
    host.getAppInfo().then(
      (text) => {
        const version = (JSON.parse(text) as { version?: unknown }).version;
        if (this.live && typeof version === 'string' && version) this.set({ currentVersion: version });
      },
    ).catch((error: unknown) => this.log.error('Failed to get app info:', error));
    this.unsubscribers = [
      host.on('download-progress', (payload) => this.onProgress(payload)),
      host.on('download-complete', (payload) => void this.onComplete(payload)),
      host.on('download-error', (payload) => this.onDownloadError(payload)),
      host.on('install-error', (payload) => this.onInstallError(payload)),
    ];
    void this.check();
    const every = this.options.setInterval ?? ((run, ms) => setInterval(run, ms));
    this.timer = every(() => void this.check(), CHECK_INTERVAL_MS);
  }

  /** The panel goes away: every handler of the four events and the hourly timer end. */
  stop(): void {
    if (!this.live) return;
    this.live = false;
    for (const off of this.unsubscribers) off();
    this.unsubscribers = [];
    (this.options.clearInterval ?? ((id) => clearInterval(id as ReturnType<typeof setInterval>)))(this.timer);
    this.timer = undefined;
  }

  async check(): Promise<void> {
    if (this.state.downloading) return;
    this.set({ checking: true, status: { key: 'Chat.Checking' } });
    try {
      const result = JSON.parse(await this.options.host.checkForUpdates()) as UpdateInfo;
      if (result?.available === true) {
        this.set({ updateInfo: result, status: { key: 'Chat.available!', version: String(result.version ?? '') } });
      } else {
        // An earlier offer stays: a later empty answer does not withdraw it.
        this.set({ status: { key: 'Chat.Up to date' } });
      }
    } catch (error) {
      this.log.error('Update check failed:', error);
      this.set({ status: { key: 'Chat.Check failed' } });
    } finally {
      this.set({ checking: false });
    }
  }

  async startDownload(): Promise<void> {
    const url = this.state.updateInfo?.url;
    if (!url || this.state.downloading) return;
    this.set({ downloading: true, errorKey: undefined, status: { key: 'Chat.Starting download' } });
    try {
      await this.options.host.download(url);
    } catch (error) {
      this.log.error('Download failed:', error);
      this.set({ status: { key: 'Chat.Download failed' }, downloading: false });
    }
  }

  dismissBanner(): void {
    this.set({ bannerShown: false, errorKey: undefined });
  }

  private onProgress(payload: string): void {
    try {
      const progress = JSON.parse(payload) as DownloadProgress;
      this.set({ progress, status: { key: 'Chat.Downloading', percent: Number(progress.percent) || 0, speed: String(progress.speed ?? '') } });
    } catch (error) {
      this.log.error('Progress parse error:', error);
    }
  }

  private async onComplete(payload: string): Promise<void> {
    try {
      const { path } = JSON.parse(payload) as { path?: unknown };
      this.set({ status: { key: 'Chat.Download complete! Installing' } });
      const installed = await this.options.host.install(String(path ?? ''));
      this.set({ status: { key: installed ? 'Chat.Update installed! App will restart' : 'Chat.Installation failed' } });
    } catch (error) {
      this.set({ status: { key: 'Chat.Installation error' }, errorKey: 'Chat.Update install failed reason' });
      this.options.report('desktop update: InstallUpdate call threw', {
        step: 'invoke',
        detail: error instanceof Error ? error.message : String(error),
      });
    } finally {
      this.set({ downloading: false, progress: undefined });
    }
  }

  private onDownloadError(text: string): void {
    this.set({
      status: { key: 'Chat.An error happend' },
      errorKey: 'Chat.Update download failed reason',
      downloading: false,
      progress: undefined,
    });
    this.options.report('desktop update: download failed', { step: 'download', detail: text });
    this.log.error(text);
  }

  private onInstallError(payload: string): void {
    const { step, detail } = parseInstallError(payload);
    this.set({ errorKey: installErrorKey(step), status: { key: 'Chat.Installation failed' }, downloading: false, progress: undefined });
    this.options.report(`desktop update: install failed (${step || 'unknown'})`, { step: step || 'unknown', detail });
  }
}
