import { useEffect } from 'react';
import { settleTheme } from '../preferences/theme';
import { followZoomShortcuts } from '../preferences/zoom';
import { AppToaster } from './AppToaster';
import { LoadingOverlay } from './LoadingOverlay';
import { useGlobalLoading } from './modalStack';
import { NetworkWarning } from './NetworkWarning';

export function AppChrome() {
  const loading = useGlobalLoading((state) => state.loading);
  useEffect(() => settleTheme(), []);
  useEffect(() => followZoomShortcuts(), []);
  return (
    <>
      {loading && <LoadingOverlay transparent testId="global-loading" />}
      <NetworkWarning />
      <AppToaster />
    </>
  );
}
