import { config, isProduction, setting } from '../config';
import { setUpErrorReporter } from './reporter';

let reporterRequested = false;

/**
 * The error reporter is set up once the page has loaded, the first view is on screen and the
 * browser is idle, so it never competes with the first view for the network.
 */
export function startErrorReporterWhenSettled() {
  if (reporterRequested || typeof window === 'undefined') return;
  reporterRequested = true;
  const start = () =>
    void setUpErrorReporter({
      production: isProduction,
      dsn: setting('SENTRY_DSN_DESKTOP'),
      apiUrl: config.API_URL,
      diagnosticsMembers: setting('DIAGNOSTICS_MEMBER_IDS').split(',').filter(Boolean),
    });
  const whenIdle = () => {
    const idle = (window as Window & { requestIdleCallback?: (fn: () => void, options?: { timeout: number }) => void }).requestIdleCallback;
    if (idle) idle(start, { timeout: 3000 });
    else setTimeout(start, 1000);
  };
  if (document.readyState === 'complete') whenIdle();
  else window.addEventListener('load', whenIdle, { once: true });
}
