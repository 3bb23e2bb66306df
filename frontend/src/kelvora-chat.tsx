import './styles/fonts.css';
import './styles/index.css';
import { QueryClientProvider } from '@tanstack/react-query';
import { useState } from 'react';
import { RouterProvider } from 'react-router';
import { config, isProduction, setting } from './foundation/config';
import { shouldSilenceConsole, silenceConsole } from './foundation/config/console';
import { watchNetworkStatus } from './foundation/api/networkStatus';
import { setUpErrorReporter } from './foundation/errors/reporter';
import { setUpLanguage } from './foundation/i18n/i18n';
import { queryClient } from './foundation/query/queryClient';
import { AppChrome } from './foundation/shell/AppChrome';
import { createAppRouter } from './foundation/shell/router';
import { GoogleSignInProvider } from './session/google';

if (shouldSilenceConsole(config.RUN_MODE, config.DEBUG_MODE)) silenceConsole();
watchNetworkStatus();
const languageReady = setUpLanguage();

function startErrorReporter() {
  void setUpErrorReporter({
    production: isProduction,
    dsn: setting('SENTRY_DSN_DESKTOP'),
    apiUrl: config.API_URL,
    diagnosticsMembers: setting('DIAGNOSTICS_MEMBER_IDS').split(',').filter(Boolean),
  });
}
// After the page has loaded and gone quiet, so reporting never delays the first view.
function afterLoad() {
  const idle = (window as Window & { requestIdleCallback?: (fn: () => void, options?: { timeout: number }) => void }).requestIdleCallback;
  if (idle) idle(startErrorReporter, { timeout: 3000 });
  else setTimeout(startErrorReporter, 1000);
}
if (typeof window !== 'undefined') {
  if (document.readyState === 'complete') afterLoad();
  else window.addEventListener('load', afterLoad, { once: true });
}

export { languageReady };

export default function RootView() {
  const [router] = useState(createAppRouter);
  return (
    <GoogleSignInProvider clientId={config.GOOGLE_CLIENT_ID}>
      <QueryClientProvider client={queryClient}>
        <AppChrome />
        <RouterProvider router={router} />
      </QueryClientProvider>
    </GoogleSignInProvider>
  );
}
