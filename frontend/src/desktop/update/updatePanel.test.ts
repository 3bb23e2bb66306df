import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { formatFileSize } from './formatFileSize';
import { updateTexts } from './texts';
import { CHECK_INTERVAL_MS, HOST_EVENTS, installErrorKey, statusText, UpdatePanel, type HostEventName, type UpdateHost } from './updatePanel';

const english = (updateTexts.en as { Chat: Record<string, string> }).Chat;
const t = (key: string) => english[key.replace(/^Chat\./, '')] ?? key;

const OFFER = { available: true, version: '1.32.0', notes: 'n', url: 'https://updates.test/k', size: 2048, pub_date: '2026-12-15T00:00:00Z' };

/** A host that answers from a script and lets the test fire its events. */
function scriptedHost(script: Partial<Record<'check' | 'download' | 'install' | 'info', () => Promise<unknown>>> = {}) {
  const handlers = new Map<HostEventName, ((payload: string) => void)[]>();
  const calls: string[] = [];
  const host: UpdateHost = {
    getAppInfo: async () => String(await (script.info?.() ?? Promise.resolve('{"version":"1.31.0"}'))),
    checkForUpdates: async () => {
      calls.push('check');
      return String(await (script.check?.() ?? Promise.resolve(JSON.stringify(OFFER))));
    },
    download: async (url) => {
      calls.push(`download ${url}`);
      return Boolean(await (script.download?.() ?? Promise.resolve(true)));
    },
    install: async (path) => {
      calls.push(`install ${path}`);
      return Boolean(await (script.install?.() ?? Promise.resolve(true)));
    },
    on: (name, handler) => {
      handlers.set(name, [...(handlers.get(name) ?? []), handler]);
      return () => handlers.delete(name);
    },
  };
  const fire = (name: HostEventName, payload: string) => {
    for (const handler of handlers.get(name) ?? []) handler(payload);
  };
  return { host, calls, fire, handlers };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

async function startedPanel(script: Parameters<typeof scriptedHost>[0] = {}) {
  const scripted = scriptedHost(script);
  const reports: [string, { step?: string; detail?: string }][] = [];
  const log = { error: vi.fn(), warn: vi.fn() };
  const panel = new UpdatePanel({ host: scripted.host, report: (m, d) => reports.push([m, d]), log, setInterval: () => 0, clearInterval: () => {} });
  const statuses: string[] = [];
  panel.subscribe(() => {
    const line = statusText(panel.snapshot.status, t);
    if (statuses[statuses.length - 1] !== line) statuses.push(line);
  });
  panel.start();
  await settle();
  return { panel, reports, log, statuses, ...scripted };
}

describe('formatFileSize', () => {
  it.each([
    [undefined, 'Unknown'],
    [0, 'Unknown'],
    [1, '1 Bytes'],
    [1023, '1023 Bytes'],
    [1024, '1 KB'],
    [1536, '1.5 KB'],
    [1048576, '1 MB'],
    [1572864, '1.5 MB'],
    [12 * 1024 * 1024 + 30_000, '12 MB'],
    [5 * 1024 ** 3, '5 GB'],
  ])('%s bytes read %s', (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text);
  });
});

describe('status text sequence per host outcome', () => {
  const progress = JSON.stringify({ percent: 42.6, downloaded: 430, total: 1000, speed: '12.5 KB/s' });
  it.each([
    {
      outcome: 'download, install accepted',
      events: [['download-progress', progress], ['download-complete', '{"path":"/tmp/u","size":1000,"success":true}']] as const,
      install: () => Promise.resolve(true),
      statuses: ['Update 1.32.0 available!', 'Starting download...', 'Downloading... 43% (12.5 KB/s)', 'Download complete! Installing...', 'Update installed! App will restart...'],
      error: undefined,
      reported: [],
    },
    {
      outcome: 'install answered false after install-error',
      events: [['download-complete', '{"path":"/tmp/u"}'], ['install-error', '{"step":"relaunch","detail":"spawn failed"}']] as const,
      install: () => Promise.resolve(false),
      statuses: ['Update 1.32.0 available!', 'Starting download...', 'Download complete! Installing...', 'Installation failed'],
      error: 'Chat.Update failed launch',
      reported: [['desktop update: install failed (relaunch)', { step: 'relaunch', detail: 'spawn failed' }]],
    },
    {
      outcome: 'InstallUpdate throws',
      events: [['download-complete', '{"path":"/tmp/u"}']] as const,
      install: () => Promise.reject(new Error('bridge gone')),
      statuses: ['Update 1.32.0 available!', 'Starting download...', 'Download complete! Installing...', 'Installation error'],
      error: 'Chat.Update install failed reason',
      reported: [['desktop update: InstallUpdate call threw', { step: 'invoke', detail: 'bridge gone' }]],
    },
    {
      outcome: 'download-error',
      events: [['download-progress', progress], ['download-error', 'Signature verification failed']] as const,
      install: () => Promise.resolve(true),
      statuses: ['Update 1.32.0 available!', 'Starting download...', 'Downloading... 43% (12.5 KB/s)', 'An error happend'],
      error: 'Chat.Update download failed reason',
      reported: [['desktop update: download failed', { step: 'download', detail: 'Signature verification failed' }]],
    },
  ])('$outcome', async ({ events, install, statuses, error, reported }) => {
    const run = await startedPanel({ install });
    await run.panel.startDownload();
    for (const [name, payload] of events) {
      run.fire(name, payload);
      await settle();
    }
    expect(run.statuses.slice(run.statuses.indexOf('Update 1.32.0 available!'))).toEqual(statuses);
    expect(run.panel.snapshot.errorKey).toBe(error);
    expect(run.panel.snapshot.downloading).toBe(false);
    expect(run.panel.snapshot.progress).toBeUndefined();
    expect(run.reports).toEqual(reported);
  });

  it('a failed check reads "Check failed" and is only logged', async () => {
    const run = await startedPanel({ check: () => Promise.reject(new Error('offline')) });
    expect(run.statuses).toEqual(['Checking...', 'Check failed']);
    expect(run.panel.snapshot.checking).toBe(false);
    expect(run.reports).toEqual([]);
    expect(run.log.error).toHaveBeenCalled();
  });

  it('a check without an update keeps the earlier offer', async () => {
    let answer = JSON.stringify(OFFER);
    const run = await startedPanel({ check: () => Promise.resolve(answer) });
    answer = '{"available":false}';
    await run.panel.check();
    expect(statusText(run.panel.snapshot.status, t)).toBe('Up to date');
    expect(run.panel.snapshot.updateInfo?.version).toBe('1.32.0');
  });

  it('the version is "9999.0.0" until GetAppInfo answers, and stays so when it fails', async () => {
    let answer!: (text: string) => void;
    const run = await startedPanel({ info: () => new Promise((resolve) => (answer = resolve)) });
    expect(run.panel.snapshot.currentVersion).toBe('9999.0.0');
    answer('{"version":"1.31.0"}');
    await settle();
    expect(run.panel.snapshot.currentVersion).toBe('1.31.0');
    const failing = await startedPanel({ info: () => Promise.reject(new Error('no bridge')) });
    expect(failing.panel.snapshot.currentVersion).toBe('9999.0.0');
    expect(failing.log.error).toHaveBeenCalledWith('Failed to get app info:', expect.any(Error));
  });

  it('two quick clicks start one download', async () => {
    const run = await startedPanel({ download: () => new Promise(() => {}) });
    void run.panel.startDownload();
    void run.panel.startDownload();
    expect(run.calls.filter((call) => call.startsWith('download'))).toEqual(['download https://updates.test/k']);
  });

  it('dismissing the banner clears the error text and keeps the offer', async () => {
    const run = await startedPanel();
    await run.panel.startDownload();
    run.fire('download-error', 'boom');
    run.panel.dismissBanner();
    expect(run.panel.snapshot).toMatchObject({ bannerShown: false, errorKey: undefined, updateInfo: { available: true } });
  });
});

describe('install-error explanations', () => {
  it.each([
    ['{"step":"move_aside","detail":"EACCES"}', 'Chat.Update failed permission', 'move_aside'],
    ['{"step":"place_new","detail":"EROFS"}', 'Chat.Update failed permission', 'place_new'],
    ['{"step":"relaunch","detail":"x"}', 'Chat.Update failed launch', 'relaunch'],
    ['{"step":"not_found","detail":"x"}', 'Chat.Update failed missing file', 'not_found'],
    ['{"step":"verify","detail":"bad signature"}', 'Chat.Update install failed reason', 'verify'],
    ['the disk is full', 'Chat.Update install failed reason', 'unknown'],
  ])('%s → %s', async (payload, errorKey, reportedStep) => {
    const run = await startedPanel();
    await run.panel.startDownload();
    run.fire('install-error', payload);
    expect(run.panel.snapshot.errorKey).toBe(errorKey);
    expect(statusText(run.panel.snapshot.status, t)).toBe('Installation failed');
    expect(run.reports[0]).toEqual([`desktop update: install failed (${reportedStep})`, expect.objectContaining({ step: reportedStep })]);
  });

  it('every explanation has both languages', () => {
    const arabic = (updateTexts.ar as { Chat: Record<string, string> }).Chat;
    for (const step of ['move_aside', 'relaunch', 'not_found', 'other']) {
      const key = installErrorKey(step).replace('Chat.', '');
      expect(english[key]).toBeTruthy();
      expect(arabic[key]).toMatch(/[\u0600-\u06FF]/);
    }
  });
});

describe('check timer', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function timedPanel() {
    const scripted = scriptedHost({ download: () => Promise.resolve(true) });
    const panel = new UpdatePanel({ host: scripted.host, report: () => {}, log: { error: () => {}, warn: () => {} } });
    const checks = () => scripted.calls.filter((call) => call === 'check').length;
    return { panel, checks, ...scripted };
  }

  it.each([
    { name: 'checks at once and then every hour', elapsed: 2 * CHECK_INTERVAL_MS, downloading: false, stopped: false, checks: 3 },
    { name: 'just short of an hour there is only the first check', elapsed: CHECK_INTERVAL_MS - 1, downloading: false, stopped: false, checks: 1 },
    { name: 'never checks while a download runs', elapsed: 3 * CHECK_INTERVAL_MS, downloading: true, stopped: false, checks: 1 },
    { name: 'stops when the panel goes away', elapsed: 3 * CHECK_INTERVAL_MS, downloading: false, stopped: true, checks: 1 },
  ])('$name', async ({ elapsed, downloading, stopped, checks }) => {
    const run = timedPanel();
    run.panel.start();
    await vi.advanceTimersByTimeAsync(0);
    if (downloading) await run.panel.startDownload();
    if (stopped) run.panel.stop();
    await vi.advanceTimersByTimeAsync(elapsed);
    expect(run.checks()).toBe(checks);
  });

  it('subscribes the four host events while shown and removes them after', () => {
    const run = timedPanel();
    run.panel.start();
    expect([...run.handlers.keys()].sort()).toEqual([...HOST_EVENTS].sort());
    run.panel.stop();
    expect(run.handlers.size).toBe(0);
  });
});
