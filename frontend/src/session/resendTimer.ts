import { readText, removeKey, StorageKeys, writeText, type KeyValueStorage } from '../foundation/preferences/localStore';

export const RESEND_SECONDS = 60;

export const resendKey = (email: string | null | undefined) => `${StorageKeys.resendOtpTimerPrefix}${email || 'unknown'}`;

/** Seconds left before a new code may be asked for; a spent deadline is removed. */
export function remainingSeconds(key: string, now: number, storage?: KeyValueStorage): number {
  const stored = readText(key, storage);
  if (stored === undefined) return 0;
  const seconds = Math.ceil((Number(stored) - now) / 1000);
  if (!Number.isFinite(seconds) || seconds <= 0) {
    removeKey(key, storage);
    return 0;
  }
  return seconds;
}

export function startResendCountdown(key: string, now: number, storage?: KeyValueStorage): number {
  writeText(key, String(now + RESEND_SECONDS * 1000), storage);
  return RESEND_SECONDS;
}

export function formatCountdown(seconds: number): string {
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}
