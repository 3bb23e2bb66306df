// Google sign-in: the configured script is loaded once at start; until it has loaded
// (or when it cannot load) the button does nothing. Inside the desktop window, where Google
// refuses embedded views and pop-ups are denied, the host signs in through the system browser.
import { createContext, useCallback, useContext, useEffect, useRef, useState, type ReactNode } from 'react';
import { setting } from '../foundation/config';
import type { GoogleProof } from './authApi';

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

const SCOPE = 'openid profile email';

/** The desktop host's sign-in through the system browser (PKCE, loopback redirect). */
interface NativeGoogle {
  SignInWithGoogle(endpoint: string, clientId: string, scope: string): Promise<{ code: string } & GoogleProof>;
  CancelGoogleSignIn(): Promise<boolean>;
}

export function nativeGoogle(): NativeGoogle | undefined {
  if (typeof window === 'undefined') return undefined;
  const app = (window as unknown as { go?: { main?: { App?: Partial<NativeGoogle> } } }).go?.main?.App;
  return typeof app?.SignInWithGoogle === 'function' && typeof app.CancelGoogleSignIn === 'function' ? (app as NativeGoogle) : undefined;
}

/** The host's reason words that the sign-in view explains; others read as an unknown error. */
export const NATIVE_FAILURES = ['state_mismatch', 'access_denied', 'timeout', 'browser_unavailable'] as const;
export type NativeFailure = (typeof NATIVE_FAILURES)[number];

/** A failed native attempt: a reason the view words, or null when the member cancelled it. */
export function nativeFailureOf(error: unknown): NativeFailure | 'unknown' | null {
  const reason = error instanceof Error ? error.message : String(error);
  if (reason === 'cancelled') return null;
  return (NATIVE_FAILURES as readonly string[]).includes(reason) ? (reason as NativeFailure) : 'unknown';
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
    // The window signs in through the host; the script would be refused there anyway.
    if (nativeGoogle()) return setReady(true);
    const src = setting('GOOGLE_SCRIPT_URL');
    if (!src) return;
    loadScript(src).then(
      () => setReady(true),
      (error: unknown) => console.warn(error),
    );
  }, []);
  return <GoogleContext.Provider value={{ clientId, ready }}>{children}</GoogleContext.Provider>;
}

/**
 * Starts the authorization-code pop-up, or in the desktop window the system browser; answers the
 * code (with the proof the platform checks when the window fetched it) or the failure's text.
 */
export function useGoogleCode(onCode: (code: string, proof?: GoogleProof) => void, onError: (failure: NativeFailure | 'unknown' | string) => void) {
  const { clientId, ready } = useContext(GoogleContext);
  const [waiting, setWaiting] = useState(false);
  const handlers = useRef({ onCode, onError });
  handlers.current = { onCode, onError };
  const attempt = useRef(0);

  const startNative = useCallback(async (native: NativeGoogle) => {
    const mine = ++attempt.current;
    setWaiting(true);
    try {
      const { code, codeVerifier, redirectUri } = await native.SignInWithGoogle(setting('GOOGLE_AUTHORIZE_URL'), clientId, SCOPE);
      if (mine !== attempt.current) return;
      setWaiting(false);
      handlers.current.onCode(code, { codeVerifier, redirectUri });
    } catch (error) {
      if (mine !== attempt.current) return;
      setWaiting(false);
      const failure = nativeFailureOf(error);
      if (failure) handlers.current.onError(failure);
    }
  }, [clientId]);

  // Leaving the view ends an attempt still waiting in the browser.
  useEffect(() => () => {
    if (attempt.current > 0) void nativeGoogle()?.CancelGoogleSignIn().catch(() => undefined);
  }, []);

  return {
    ready,
    /** the desktop window waits for the member to finish in the browser */
    waiting,
    start() {
      const native = nativeGoogle();
      if (native) return void startNative(native);
      if (!ready || !window.google) return;
      const client = window.google.accounts.oauth2.initCodeClient({
        client_id: clientId,
        scope: SCOPE,
        ux_mode: 'popup',
        callback: (response) => {
          if (response.code) handlers.current.onCode(response.code);
          else handlers.current.onError(response.error_description ?? response.error ?? '');
        },
        error_callback: (error) => {
          if (error.type !== 'popup_closed') handlers.current.onError(error.message ?? error.type ?? '');
        },
      });
      client.requestCode();
    },
    cancel() {
      attempt.current += 1;
      setWaiting(false);
      void nativeGoogle()?.CancelGoogleSignIn().catch(() => undefined);
    },
  };
}
