// Loaded lazily: the error-report SDK and its set-up.
import * as Sentry from '@sentry/browser';
import { filterInputOf, isFilteredOut } from './classify';

let diagnosticsMembers: string[] = [];
let apiUrl = '';
let replay: ReturnType<typeof Sentry.replayIntegration> | undefined;
let flushTimer: ReturnType<typeof setInterval> | undefined;
let recording = false;

export function initSdk(options: { dsn: string; apiUrl: string; diagnosticsMembers: string[] }): void {
  diagnosticsMembers = options.diagnosticsMembers;
  apiUrl = options.apiUrl;
  Sentry.init({
    dsn: options.dsn,
    environment: 'kelvora-chat',
    integrations: [Sentry.browserTracingIntegration()],
    tracesSampleRate: 0.1,
    beforeSend(event, hint) {
      const messages = [event.message, ...(event.exception?.values ?? []).map((value) => value.value)];
      return isFilteredOut(filterInputOf(hint.originalException, messages)) ? null : event;
    },
  });
}

export function capture(error: unknown, level: Sentry.SeverityLevel, tags: Record<string, string>, extra: Record<string, unknown>): void {
  Sentry.withScope((scope) => {
    scope.setLevel(level);
    scope.setTags(tags);
    scope.setExtras(extra);
    Sentry.captureException(error);
  });
}

export function captureMessage(message: string, level: Sentry.SeverityLevel, tags: Record<string, string>, extra: Record<string, unknown>): void {
  Sentry.withScope((scope) => {
    scope.setLevel(level);
    scope.setTags(tags);
    scope.setExtras(extra);
    Sentry.captureMessage(message);
  });
}

export function breadcrumb(crumb: { type: string; category: string; level: 'warning' | 'info'; data: Record<string, unknown> }): void {
  Sentry.addBreadcrumb(crumb);
}

export async function startRecording(memberId: string): Promise<boolean> {
  Sentry.setUser({ id: memberId });
  if (!diagnosticsMembers.includes(memberId)) return false;
  try {
    if (!replay) {
      replay = Sentry.replayIntegration({
        maskAllText: false,
        maskAllInputs: false,
        blockAllMedia: false,
        networkDetailAllowUrls: [new RegExp(`^${apiUrl.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}(?!/authentication/signin)`)],
        networkRequestHeaders: ['x-workspace-id'],
        networkCaptureBodies: true,
      });
      Sentry.addIntegration(replay);
    }
    replay.start();
    recording = true;
    flushTimer ??= setInterval(() => {
      replay?.flush().catch(() => console.warn('replay flush failed'));
    }, 10_000);
    return true;
  } catch {
    console.warn('start replay failed (maybe already recording)');
    return false;
  }
}

export async function stopRecording(): Promise<boolean> {
  if (!replay || !recording) return false;
  try {
    await replay.flush().catch(() => console.warn('replay flush failed'));
    await replay.stop();
    recording = false;
    if (flushTimer) clearInterval(flushTimer);
    flushTimer = undefined;
    return true;
  } catch {
    console.warn('stop replay failed');
    return false;
  }
}

export function isRecording(): boolean {
  return recording;
}
