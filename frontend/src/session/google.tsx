// Google sign-in: the configured script is loaded once at start; until it has loaded
// (or when it cannot load) the button does nothing.
import { createContext, useContext, useEffect, useState, type ReactNode } from 'react';
import { setting } from '../foundation/config';

interface CodeResponse {
  code?: string;
  error?: string;
  error_description?: string;
}

interface GoogleAccounts {
  accounts: {
    oauth2: {
      initCodeClient(options: {
        client_id: string;
        scope: string;
        ux_mode: 'popup';
        callback: (response: CodeResponse) => void;
        error_callback?: (error: { type?: string; message?: string }) => void;
      }): { requestCode(): void };
    };
  };
}

declare global {
  interface Window {
    google?: GoogleAccounts;
  }
}

const GoogleContext = createContext<{ clientId: string; ready: boolean }>({ clientId: '', ready: false });

let loading: Promise<void> | undefined;

function loadScript(src: string): Promise<void> {
  loading ??= new Promise<void>((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.async = true;
    script.onload = () => resolve();
    script.onerror = () => reject(new Error('Google sign-in script failed to load'));
    document.head.appendChild(script);
  });
  return loading;
}

export function GoogleSignInProvider({ clientId, children }: { clientId: string; children: ReactNode }) {
  const [ready, setReady] = useState(false);
  useEffect(() => {
    const src = setting('GOOGLE_SCRIPT_URL');
    if (!src) return;
    loadScript(src).then(
      () => setReady(true),
      (error: unknown) => console.warn(error),
    );
  }, []);
  return <GoogleContext.Provider value={{ clientId, ready }}>{children}</GoogleContext.Provider>;
}

/** Starts the authorization-code pop-up; answers the code or Google's error text. */
export function useGoogleCode(onCode: (code: string) => void, onError: (description: string) => void) {
  const { clientId, ready } = useContext(GoogleContext);
  return {
    ready,
    start() {
      if (!ready || !window.google) return;
      const client = window.google.accounts.oauth2.initCodeClient({
        client_id: clientId,
        scope: 'openid profile email',
        ux_mode: 'popup',
        callback: (response) => {
          if (response.code) onCode(response.code);
          else onError(response.error_description ?? response.error ?? '');
        },
        error_callback: (error) => {
          if (error.type !== 'popup_closed') onError(error.message ?? error.type ?? '');
        },
      });
      client.requestCode();
    },
  };
}
