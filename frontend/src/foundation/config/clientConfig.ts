import { pageFacts, withServedOrigin } from './serviceSettings';

// Checked by hand rather than with a schema library: the record is flat text, and this runs on the
// start-up path, where a validation library would be the only reason to load one.
const FIELDS = {
  API_URL: 'url',
  DEBUG_MODE: 'optional',
  GOOGLE_CLIENT_ID: 'text',
  RUN_MODE: 'text',
  SOCKET_URL: 'url',
  FIREBASE_API_KEY: 'text',
  FIREBASE_AUTH_DOMAIN: 'text',
  FIREBASE_PROJECT_ID: 'text',
  FIREBASE_STORAGE_BUCKET: 'text',
  FIREBASE_MESSAGING_SENDER_ID: 'text',
  FIREBASE_APP_ID: 'text',
  FIREBASE_MEASUREMENT_ID: 'text',
  VAPID_KEY: 'text',
  CHAT_AI_URL: 'text',
  NATIVE_GOOGLE_AUTH_PAGE: 'optional',
  TARGET_APP: 'optional',
  NATIVE_ORIGIN: 'optional',
} as const satisfies Record<string, 'text' | 'url' | 'optional'>;

type Fields = typeof FIELDS;
export type ClientConfig = Readonly<{ [K in keyof Fields as Fields[K] extends 'optional' ? never : K]: string } & { [K in keyof Fields as Fields[K] extends 'optional' ? K : never]?: string }>;

function isAbsoluteUrl(value: string): boolean {
  try {
    new URL(value);
    return true;
  } catch {
    return false;
  }
}

function problemOf(rule: Fields[keyof Fields], value: unknown): string | undefined {
  if (value === undefined && rule === 'optional') return undefined;
  if (typeof value !== 'string') return `expected text, received ${value === null ? 'null' : typeof value}`;
  if (rule === 'url' && !isAbsoluteUrl(value)) return 'must be an absolute URL';
  return undefined;
}

/** Throws with every failing key named; the bundle must not load with a bad build. Unknown keys are left out. */
export function validateClientConfig(raw: Record<string, unknown>): ClientConfig {
  const problems: string[] = [];
  const record: Record<string, string> = {};
  for (const [key, rule] of Object.entries(FIELDS) as [keyof Fields, Fields[keyof Fields]][]) {
    const value = raw[key];
    const problem = problemOf(rule, value);
    if (problem) problems.push(`${key}: ${problem}`);
    else if (typeof value === 'string') record[key] = value;
  }
  if (problems.length > 0) throw new Error(`Invalid client configuration: ${problems.join('; ')}`);
  return Object.freeze(record) as unknown as ClientConfig;
}

/**
 * The raw build environment, including the settings the validated record does not carry; a page
 * served by the platform itself takes its own origin as the service origin.
 */
export const buildEnv: Readonly<Record<string, string>> = Object.freeze(withServedOrigin({ ...__KELVORA_BUILD_ENV__ }, pageFacts()));

export const config: ClientConfig = validateClientConfig(buildEnv);
