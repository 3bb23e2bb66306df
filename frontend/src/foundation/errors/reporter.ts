// Front of the error-report service. Everything is a no-op until the SDK has been
// loaded (production only, after the page has loaded), and nothing here ever throws.
import type { AxiosError, AxiosResponse } from 'axios';
import axios from 'axios';
import { networkFacts } from '../api/networkStatus';
import { breadcrumbOf, shapeApiReport } from './classify';

type SdkModule = typeof import('./sentryClient');

let sdk: SdkModule | undefined;

export function errorReporterReady(): boolean {
  return sdk !== undefined;
}

export async function setUpErrorReporter(options: { production: boolean; dsn: string; apiUrl: string; diagnosticsMembers: string[] }): Promise<void> {
  if (!options.production || typeof window === 'undefined' || !options.dsn) return;
  try {
    const module = await import('./sentryClient');
    module.initSdk(options);
    sdk = module;
  } catch (error) {
    console.warn('Error reporting is not available:', error);
  }
}

export function reportApiFailure(error: unknown, extra: Record<string, unknown>): void {
  if (!sdk) return;
  try {
    if (axios.isAxiosError(error)) {
      const shape = shapeApiReport(error, networkFacts(), extra);
      sdk.capture(error, shape.level, shape.tags, shape.extra);
    } else {
      sdk.capture(error, 'error', {}, extra);
    }
  } catch {
    // reporting must never fail its caller
  }
}

export function addApiBreadcrumb(entry: { response?: AxiosResponse; error?: AxiosError }): void {
  if (!sdk) return;
  try {
    sdk.breadcrumb(breadcrumbOf(entry));
  } catch {
    // ignored
  }
}

export function reportUpdateFailure(message: string, details: { step?: string; detail?: string }): void {
  if (!sdk) return;
  const tags: Record<string, string> = { area: 'desktop-update' };
  if (details.step) tags.update_step = details.step;
  sdk.captureMessage(message, 'error', tags, { ...details });
}

export async function startRecording(memberId: string): Promise<boolean> {
  return sdk ? sdk.startRecording(memberId) : false;
}

export async function stopRecording(): Promise<boolean> {
  return sdk ? sdk.stopRecording() : false;
}

export function isRecording(): boolean {
  return sdk ? sdk.isRecording() : false;
}
