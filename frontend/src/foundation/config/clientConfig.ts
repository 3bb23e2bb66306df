import * as z from 'zod/mini';
import { pageFacts, withServedOrigin } from './serviceSettings';

const text = z.string();
const absoluteUrl = z.string().check(
  z.refine((value) => {
    try {
      new URL(value);
      return true;
    } catch {
      return false;
    }
  }, 'must be an absolute URL'),
);

export const clientConfigSchema = z.object({
  API_URL: absoluteUrl,
  DEBUG_MODE: z.optional(text),
  GOOGLE_CLIENT_ID: text,
  RUN_MODE: text,
  SOCKET_URL: absoluteUrl,
  FIREBASE_API_KEY: text,
  FIREBASE_AUTH_DOMAIN: text,
  FIREBASE_PROJECT_ID: text,
  FIREBASE_STORAGE_BUCKET: text,
  FIREBASE_MESSAGING_SENDER_ID: text,
  FIREBASE_APP_ID: text,
  FIREBASE_MEASUREMENT_ID: text,
  VAPID_KEY: text,
  CHAT_AI_URL: text,
  NATIVE_GOOGLE_AUTH_PAGE: z.optional(text),
  TARGET_APP: z.optional(text),
  NATIVE_ORIGIN: z.optional(text),
});

export type ClientConfig = Readonly<z.infer<typeof clientConfigSchema>>;

/** Throws with every failing key named; the bundle must not load with a bad build. */
export function validateClientConfig(raw: Record<string, unknown>): ClientConfig {
  const result = clientConfigSchema.safeParse(raw);
  if (!result.success) {
    const problems = result.error.issues.map((issue) => `${issue.path.join('.')}: ${issue.message}`);
    throw new Error(`Invalid client configuration: ${problems.join('; ')}`);
  }
  return Object.freeze(result.data);
}

/**
 * The raw build environment, including the settings the validated record does not carry; a page
 * served by the platform itself takes its own origin as the service origin.
 */
export const buildEnv: Readonly<Record<string, string>> = Object.freeze(withServedOrigin({ ...__KELVORA_BUILD_ENV__ }, pageFacts()));

export const config: ClientConfig = validateClientConfig(buildEnv);
