import './styles/index.css';
import { useEffect, useState } from 'react';
import { config } from './foundation/config';
import { shouldSilenceConsole, silenceConsole } from './foundation/config/console';
import { getAppInfo, type AppInfo } from './desktop/bridge';

if (shouldSilenceConsole(config.RUN_MODE, config.DEBUG_MODE)) silenceConsole();

export default function RootView() {
  const [info, setInfo] = useState<AppInfo | undefined>();
  useEffect(() => {
    getAppInfo().then(setInfo, (error: unknown) => console.warn('GetAppInfo failed:', error));
  }, []);
  return (
    <main className="flex h-full items-center justify-center bg-brand-night text-white">
      <div className="text-center">
        <h1 className="text-3xl font-bold">Kelvora Chat</h1>
        <p data-testid="app-version" className="mt-2 text-white/70">{info ? `v${info.version}` : ''}</p>
      </div>
    </main>
  );
}
