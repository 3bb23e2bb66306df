import { useEffect } from 'react';
import { Outlet, useLocation } from 'react-router';
import { useTranslation } from 'react-i18next';
import { RealtimeWatcher } from './RealtimeWatcher';
import { normaliseCurrentLanguage } from '../foundation/i18n/i18n';
import { directionOf } from '../foundation/i18n/language';
import { cachePruner, pruneCacheOf, queryClient } from '../foundation/query/queryClient';
import { startErrorReporterWhenSettled } from '../foundation/errors/startReporter';
import { ErrorBoundary } from '../foundation/shell/ErrorBoundary';
import { loadToasterWhenIdle } from '../foundation/shell/toast';

/** Client-wide listeners and the main area in the language's direction. */
export function RootRoute() {
  const { pathname } = useLocation();
  const { i18n } = useTranslation();
  const language = i18n.language;

  useEffect(() => {
    normaliseCurrentLanguage(language);
  }, [language]);

  useEffect(() => {
    cachePruner.sweep(pruneCacheOf(queryClient));
  }, [pathname]);

  // The first view is on screen: now the error reporter, the toaster and the push SDK may load.
  useEffect(() => {
    startErrorReporterWhenSettled();
    loadToasterWhenIdle();
    void import('../session/push').then(({ startPushMessaging }) => startPushMessaging());
  }, []);

  return (
    <>
      <RealtimeWatcher />
      <ErrorBoundary>
        <main dir={directionOf(language === 'ar' ? 'ar' : 'en')} className="h-full">
          <Outlet />
        </main>
      </ErrorBoundary>
    </>
  );
}
