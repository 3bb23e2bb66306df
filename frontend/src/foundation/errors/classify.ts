// Pure rules that shape an API failure into an error report.
import type { AxiosError } from 'axios';
import type { ApiEnvelope } from '../api/envelope';
import type { NetworkFacts } from '../api/networkStatus';

export type ApiErrorKind = 'timeout' | 'http' | 'network';

export function errorKind(error: Pick<AxiosError, 'code' | 'response'>): ApiErrorKind {
  if (error.code === 'ERR_CANCELED') return 'timeout';
  return error.response ? 'http' : 'network';
}

export function reportLevel(kind: ApiErrorKind, status: number | undefined): 'warning' | 'error' {
  return kind === 'http' && status !== undefined && status < 500 ? 'warning' : 'error';
}

const ULID = /^[0-9A-HJKMNP-TV-Z]{26}$/i;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** The request's path with every id-like segment replaced by ":id". */
export function normaliseRoute(url: string): string {
  let path: string;
  try {
    path = /^[a-z][a-z0-9+.-]*:\/\//i.test(url) ? new URL(url).pathname : url.split('?')[0];
  } catch {
    path = url.split('?')[0];
  }
  return path
    .split('/')
    .map((segment) => (/^\d+$/.test(segment) || ULID.test(segment) || UUID.test(segment) ? ':id' : segment))
    .join('/');
}

export function requestUrl(error: Pick<AxiosError, 'config'>): string {
  const config = error.config;
  if (!config?.url) return '';
  if (/^[a-z]+:\/\//i.test(config.url) || !config.baseURL) return config.url;
  return `${config.baseURL.replace(/\/$/, '')}/${config.url.replace(/^\//, '')}`;
}

export function causeText(error: Pick<AxiosError, 'cause' | 'response'>): string | undefined {
  const cause = error.cause as unknown;
  if (cause instanceof Error) return `${cause.name}: ${cause.message}`;
  if (typeof cause === 'string') return cause;
  if (cause !== undefined && cause !== null) {
    try {
      return JSON.stringify(cause);
    } catch {
      return String(cause);
    }
  }
  if (error.response?.statusText) return error.response.statusText;
  const body = responseText(error);
  return body === null ? undefined : body;
}

function responseText(error: Pick<AxiosError, 'response'>): string | null {
  const data = error.response?.data;
  if (data === undefined || data === null) return null;
  const text = typeof data === 'string' ? data : JSON.stringify(data);
  return text.slice(0, 200);
}

export interface ReportShape {
  level: 'warning' | 'error';
  tags: Record<string, string>;
  extra: Record<string, unknown>;
}

export function shapeApiReport(
  error: AxiosError,
  network: NetworkFacts,
  callerExtra: Record<string, unknown> = {},
  retryCount?: number,
): ReportShape {
  const kind = errorKind(error);
  const status = error.response?.status;
  const method = (error.config?.method ?? 'get').toUpperCase();
  const url = requestUrl(error);
  const protocol = (error.response?.headers?.['x-negotiated-protocol'] as string | undefined) ?? undefined;
  const cause = causeText(error);
  const tags: Record<string, string> = { api_error_kind: kind };
  if (status !== undefined) tags.api_status = String(status);
  if (error.code) tags.api_error_code = error.code;
  tags.api_method = method;
  tags.api_route = normaliseRoute(url);
  if (network.net_type) tags.net_type = network.net_type;
  tags.net_online = String(network.net_online ?? true);
  if (retryCount !== undefined) tags.api_retry_count = String(retryCount);
  if (protocol) tags.negotiated_protocol = protocol;
  if (cause) tags.native_cause = cause.slice(0, 190);
  const extra: Record<string, unknown> = {
    url,
    method,
    code: error.code ?? null,
    error_name: error.name,
    error_message: error.message,
    response_status: status ?? null,
    timeout_ms: kind === 'timeout' ? 10_000 : null,
    retry_count: retryCount ?? null,
    negotiated_protocol: protocol ?? null,
    native_cause: cause ?? null,
    native_cause_status_text: error.response?.statusText || null,
    native_response_text: responseText(error),
    ...network,
    ...callerExtra,
  };
  return { level: reportLevel(kind, status), tags, extra };
}

const IGNORED_MESSAGES = ['Refresh token is required', 'Authentication failed', 'transport close'];

export interface FilterInput {
  status?: number;
  firstFieldCode?: string;
  messages: (string | undefined)[];
}

/** True when a report must not be sent. */
export function isFilteredOut({ status, firstFieldCode, messages }: FilterInput): boolean {
  if (status === 422 || status === 440) return true;
  if (status === 404 && firstFieldCode !== 'ERA_0002') return true;
  return messages.some((message) => message !== undefined && IGNORED_MESSAGES.some((text) => message.includes(text)));
}

export function filterInputOf(original: unknown, eventMessages: (string | undefined)[]): FilterInput {
  const error = original as Partial<AxiosError<Partial<ApiEnvelope>>> | undefined;
  return {
    status: error?.response?.status,
    firstFieldCode: error?.response?.data?.fields?.[0]?.code,
    messages: [error instanceof Error ? error.message : typeof original === 'string' ? original : undefined, ...eventMessages],
  };
}

export function breadcrumbOf(entry: { response?: { status: number; config: { url?: string; baseURL?: string; method?: string }; data?: unknown }; error?: AxiosError }) {
  const status = entry.response?.status ?? entry.error?.response?.status;
  const config = entry.response?.config ?? entry.error?.config;
  const url = config ? requestUrl({ config } as Pick<AxiosError, 'config'>) : '';
  const data: Record<string, unknown> = { url, method: (config?.method ?? 'get').toUpperCase(), status_code: status };
  if (entry.error) data.error = entry.error.message;
  else data.response = entry.response?.data;
  return { type: 'http', category: 'be.request', level: (status ?? 0) >= 400 ? 'warning' : 'info', data } as const;
}
