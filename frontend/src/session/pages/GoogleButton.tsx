import axios from 'axios';
import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useTranslation } from 'react-i18next';
import { errorText } from '../../foundation/i18n/i18n';
import { LoadingOverlay } from '../../foundation/shell/LoadingOverlay';
import { toast } from '../../foundation/shell/toast';
import { authApi, verifyEmailPath } from '../authApi';
import { markSignedIn, setShowAuthSkeleton } from '../authPortal';
import { useGoogleCode, type NativeFailure } from '../google';
import { refetchSession, forgetIdentityLists } from '../session';

function GoogleMark() {
  return (
    <svg viewBox="0 0 48 48" className="size-5" aria-hidden>
      <path fill="#FFC107" d="M43.6 20.5H42V20H24v8h11.3C33.7 32.7 29.2 36 24 36c-6.6 0-12-5.4-12-12s5.4-12 12-12c3.1 0 5.8 1.2 7.9 3.1l5.7-5.7C34 6.1 29.3 4 24 4 12.9 4 4 12.9 4 24s8.9 20 20 20 20-8.9 20-20c0-1.3-.1-2.6-.4-3.5z" />
      <path fill="#FF3D00" d="m6.3 14.7 6.6 4.8C14.7 15.1 19 12 24 12c3.1 0 5.8 1.2 7.9 3.1l5.7-5.7C34 6.1 29.3 4 24 4 16.3 4 9.7 8.3 6.3 14.7z" />
      <path fill="#4CAF50" d="M24 44c5.2 0 9.9-2 13.4-5.2l-6.2-5.2C29.2 35.1 26.7 36 24 36c-5.2 0-9.6-3.3-11.3-7.9l-6.5 5C9.5 39.6 16.2 44 24 44z" />
      <path fill="#1976D2" d="M43.6 20.5H42V20H24v8h11.3c-.8 2.2-2.2 4.2-4.1 5.6l6.2 5.2C37 39.2 44 34 44 24c0-1.3-.1-2.6-.4-3.5z" />
    </svg>
  );
}

const NATIVE_TEXT: Record<NativeFailure, string> = {
  state_mismatch: 'auth.googleStateMismatch',
  access_denied: 'auth.googleDenied',
  timeout: 'auth.googleTimeout',
  browser_unavailable: 'auth.googleNoBrowser',
};

/** The window waits while the member signs in in the browser; Cancel (or Escape) gives up. */
function WaitingForBrowser({ onCancel }: { onCancel: () => void }) {
  const { t } = useTranslation();
  const cancel = useRef<HTMLButtonElement>(null);
  const latest = useRef(onCancel);
  latest.current = onCancel;
  useEffect(() => {
    cancel.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') latest.current();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, []);
  return (
    <div className="fixed inset-0 z-[90] flex items-center justify-center bg-ink/40 p-6">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="google-waiting-title"
        aria-describedby="google-waiting-text"
        data-testid="google-waiting"
        className="w-full max-w-sm rounded-2xl bg-white p-6 text-center shadow-xl"
      >
        <div className="mx-auto mb-4 flex size-12 items-center justify-center rounded-full bg-surface-2">
          <GoogleMark />
        </div>
        <h2 id="google-waiting-title" className="text-lg font-bold text-ink">
          {t('auth.googleWaitingTitle')}
        </h2>
        <p id="google-waiting-text" className="mt-2 text-sm leading-6 text-ink/70">
          {t('auth.googleWaitingText')}
        </p>
        <div className="mx-auto mt-5 size-6 animate-spin rounded-full border-2 border-line border-t-primary" aria-hidden />
        <button
          ref={cancel}
          type="button"
          onClick={onCancel}
          data-testid="google-waiting-cancel"
          className="mt-5 inline-flex h-10 w-full items-center justify-center rounded-xl border border-line bg-white text-sm font-semibold text-ink hover:bg-surface-2 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary"
        >
          {t('auth.googleCancel')}
        </button>
      </div>
    </div>
  );
}

export function GoogleButton() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [busy, setBusy] = useState(false);

  const google = useGoogleCode(
    async (code, proof) => {
      setBusy(true);
      try {
        const { data } = await authApi.google(code, proof);
        // This path keeps the cache, but never another identity's workspaces list.
        forgetIdentityLists();
        markSignedIn();
        await refetchSession();
        if (data?.isDeviceVerified) {
          await refetchSession();
          setShowAuthSkeleton(false);
          navigate('/workspaces/select-account');
        } else {
          navigate(verifyEmailPath(data?.emailAddress ?? '', data?.verificationToken ?? '', Date.now()));
        }
      } catch (error) {
        const code = axios.isAxiosError(error) ? (error.response?.data as { code?: string } | undefined)?.code : undefined;
        toast.error(errorText(code));
      } finally {
        setBusy(false);
      }
    },
    (failure) => {
      if (failure === 'unknown' || !failure) return toast.error(errorText(undefined));
      toast.error(failure in NATIVE_TEXT ? t(NATIVE_TEXT[failure as NativeFailure]) : failure);
    },
  );

  return (
    <>
      <button
        type="button"
        onClick={() => google.start()}
        aria-disabled={!google.ready}
        title={google.ready ? undefined : t('auth.googleUnavailable')}
        data-testid="google-button"
        className="inline-flex h-11 w-full items-center justify-center gap-3 rounded-xl border border-line bg-white text-[15px] font-semibold text-ink shadow-sm transition-colors hover:bg-surface-2 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary aria-disabled:opacity-60"
      >
        <GoogleMark />
        {t('auth.continueWithGoogle')}
      </button>
      {google.waiting && <WaitingForBrowser onCancel={google.cancel} />}
      {busy && (
        <div className="fixed inset-0 z-[90] bg-ink/40">
          <LoadingOverlay transparent testId="google-overlay" />
        </div>
      )}
    </>
  );
}
