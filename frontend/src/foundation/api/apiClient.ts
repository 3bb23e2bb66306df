import axios, { type AxiosError, type AxiosInstance, type AxiosResponse, type InternalAxiosRequestConfig } from 'axios';
import { browserStorage, type KeyValueStorage } from '../preferences/localStore';
import { documentAfter440, requestHeaders } from './headers';
import { networkStatus } from './networkStatus';

export const REQUEST_TIMEOUT_MS = 10_000;

/** What the client keeps on each request while it runs. */
export interface RequestMeta {
  startedAt: number;
  netAtStart: string;
  timer?: ReturnType<typeof setTimeout>;
}

declare module 'axios' {
  interface InternalAxiosRequestConfig {
    kelvora?: RequestMeta;
  }
}

export interface FailureReport {
  source: 'interceptor';
  durationMs: number;
  netAtStart: string;
  netAtFail: string;
}

export interface ApiClientDeps {
  baseURL: string;
  forwardedFor: string;
  getDeviceId: () => Promise<string>;
  storage?: () => KeyValueStorage | undefined;
  administrationHost: () => boolean;
  currentPath: () => string;
  loadDocument: (path: string) => void;
  reportFailure: (error: AxiosError, extra: FailureReport) => void;
  breadcrumb: (entry: { response?: AxiosResponse; error?: AxiosError }) => void;
  timeoutMs?: number;
}

function isMultipart(data: unknown): boolean {
  return typeof FormData !== 'undefined' && data instanceof FormData;
}

function readsBinary(config: InternalAxiosRequestConfig): boolean {
  return config.responseType === 'blob' || config.responseType === 'arraybuffer';
}

function stopTimer(config: InternalAxiosRequestConfig | undefined): void {
  if (config?.kelvora?.timer !== undefined) clearTimeout(config.kelvora.timer);
}

export function createApiClient(deps: ApiClientDeps): AxiosInstance {
  const client = axios.create({ baseURL: deps.baseURL, withCredentials: true });
  const storage = deps.storage ?? browserStorage;
  const timeoutMs = deps.timeoutMs ?? REQUEST_TIMEOUT_MS;

  client.interceptors.request.use(async (config) => {
    try {
      const deviceId = await deps.getDeviceId();
      for (const [name, value] of requestHeaders({
        deviceId,
        forwardedFor: deps.forwardedFor,
        storage: storage(),
        administrationHost: deps.administrationHost(),
      })) {
        config.headers.set(name, value);
      }
    } catch (error) {
      console.error('Failed to get auth config:', error);
    }
    const meta: RequestMeta = { startedAt: Date.now(), netAtStart: networkStatus() };
    if (!config.signal && !isMultipart(config.data) && !readsBinary(config)) {
      const controller = new AbortController();
      config.signal = controller.signal;
      meta.timer = setTimeout(() => controller.abort(), timeoutMs);
    }
    config.kelvora = meta;
    return config;
  });

  client.interceptors.response.use(
    (response) => {
      stopTimer(response.config);
      deps.breadcrumb({ response });
      return response;
    },
    (error: AxiosError) => {
      const config = error.config;
      stopTimer(config);
      const meta = config?.kelvora;
      try {
        deps.reportFailure(error, {
          source: 'interceptor',
          durationMs: meta ? Date.now() - meta.startedAt : 0,
          netAtStart: meta?.netAtStart ?? 'unknown',
          netAtFail: networkStatus(),
        });
        deps.breadcrumb({ error });
      } catch {
        // reporting never gets in the caller's way
      }
      if (error.response?.status === 440) {
        const target = documentAfter440(deps.currentPath(), deps.administrationHost());
        if (target) deps.loadDocument(target);
      }
      return Promise.reject(error);
    },
  );
  return client;
}

export const isHttpClientError = axios.isAxiosError;
export type { AxiosError as HttpClientError };
