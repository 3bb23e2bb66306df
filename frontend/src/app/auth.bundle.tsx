// Route bundle of the sign-in view; the frame shows the desktop host's version. The other auth
// pages (and the form library they use) are in authPages.bundle, fetched once this view is idle.
import { useEffect } from 'react';
import { AppVersion } from '../desktop/AppVersion';
import { AuthLayout as SessionAuthLayout } from '../session/AuthLayout';

export { LoginPage } from '../session/pages/LoginPage';

export const authPages = () => import('./authPages.bundle');

function warmAuthPagesWhenIdle(): () => void {
  const idle = (window as Window & { requestIdleCallback?: (fn: () => void, options?: { timeout: number }) => number }).requestIdleCallback;
  const warm = () => void authPages().catch(() => {});
  if (idle) {
    const handle = idle(warm, { timeout: 3000 });
    return () => window.cancelIdleCallback(handle);
  }
  const timer = setTimeout(warm, 1000);
  return () => clearTimeout(timer);
}

export function AuthLayout() {
  useEffect(() => warmAuthPagesWhenIdle(), []);
  return <SessionAuthLayout version={<AppVersion />} />;
}
