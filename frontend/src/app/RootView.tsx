import '../styles/fonts.css';
import '../styles/index.css';
import { QueryClientProvider } from '@tanstack/react-query';
import { useState } from 'react';
import { RouterProvider } from 'react-router';
import { config } from '../foundation/config';
import { shouldSilenceConsole, silenceConsole } from '../foundation/config/console';
import { watchNetworkStatus } from '../foundation/api/networkStatus';
import { setUpLanguage } from '../foundation/i18n/i18n';
import { LanguageDirection } from '../foundation/i18n/LanguageDirection';
import { languageTables } from './texts';
import { queryClient } from '../foundation/query/queryClient';
import { AppChrome } from '../foundation/shell/AppChrome';
import { createAppRouter } from './router';
import { GoogleSignInProvider } from '../session/google';

if (shouldSilenceConsole(config.RUN_MODE, config.DEBUG_MODE)) silenceConsole();
watchNetworkStatus();
const languageReady = setUpLanguage(languageTables);

export { languageReady };

export default function RootView() {
  const [router] = useState(createAppRouter);
  return (
    <GoogleSignInProvider clientId={config.GOOGLE_CLIENT_ID}>
      <QueryClientProvider client={queryClient}>
        <LanguageDirection>
          <AppChrome />
          <RouterProvider router={router} />
        </LanguageDirection>
      </QueryClientProvider>
    </GoogleSignInProvider>
  );
}
