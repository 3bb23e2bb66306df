import { useEffect, useState } from 'react';
import { getAppInfo, isDesktopHost } from './bridge';

/** The host's version, shown only inside the desktop window. */
export function AppVersion({ className = '' }: { className?: string }) {
  const [version, setVersion] = useState<string>();
  useEffect(() => {
    if (!isDesktopHost() && !window.go?.main?.App) return;
    getAppInfo().then(
      (info) => setVersion(info?.version),
      (error: unknown) => console.warn('GetAppInfo failed:', error),
    );
  }, []);
  if (!version) return null;
  return (
    <span dir="ltr" data-testid="app-version" className={className}>
      v{version}
    </span>
  );
}
