import { config, buildEnv } from './clientConfig';
import { shareOrigin as shareOriginFor } from './hosts';

export { config, buildEnv } from './clientConfig';
export type { ClientConfig } from './clientConfig';
export { isAdministrationHost, administrationHost, conversationLink } from './hosts';

/** Origin that copied links start with. */
export function shareOrigin(): string {
  return shareOriginFor({
    targetApp: config.TARGET_APP,
    nativeOrigin: config.NATIVE_ORIGIN,
    pageOrigin: typeof window === 'undefined' ? '' : window.location.origin,
  });
}

export const isProduction = config.RUN_MODE === 'production';
export const setting = (name: string): string => buildEnv[name] ?? '';
