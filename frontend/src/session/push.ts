// Web push for the account choice. The platform's push service is reached through the
// browser's Push API with the configured public key; the worker shows what arrives.
import { config } from '../foundation/config';
import { authApi } from './authApi';

function base64UrlToBytes(text: string): Uint8Array<ArrayBuffer> {
  const padded = (text + '='.repeat((4 - (text.length % 4)) % 4)).replace(/-/g, '+').replace(/_/g, '/');
  const raw = atob(padded);
  const bytes = new Uint8Array(new ArrayBuffer(raw.length));
  for (let index = 0; index < raw.length; index += 1) bytes[index] = raw.charCodeAt(index);
  return bytes;
}

export async function getPushToken(): Promise<string | undefined> {
  if (!('serviceWorker' in navigator) || !('PushManager' in window)) throw new Error('push messaging is not supported here');
  const registration = await navigator.serviceWorker.register('/firebase-messaging-sw.js');
  const subscription =
    (await registration.pushManager.getSubscription()) ??
    (await registration.pushManager.subscribe({ userVisibleOnly: true, applicationServerKey: base64UrlToBytes(config.VAPID_KEY) }));
  return JSON.stringify(subscription);
}

export type NotificationPermissionState = 'granted' | 'default' | 'denied';

/** One step of the account choice; never throws and never blocks the choice. */
export async function registerPushForChoice(
  permission: NotificationPermissionState | undefined = typeof Notification === 'undefined' ? undefined : (Notification.permission as NotificationPermissionState),
  deps = { getPushToken, send: authApi.registerPushToken, ask: () => Notification.requestPermission() },
): Promise<'sent' | 'asked' | 'nothing'> {
  try {
    if (permission === 'granted') {
      const token = await deps.getPushToken();
      if (token) {
        await deps.send(token);
        return 'sent';
      }
      return 'nothing';
    }
    if (permission === 'default') {
      void deps.ask().catch((error: unknown) => console.warn('Notification permission request failed:', error));
      return 'asked';
    }
  } catch (error) {
    console.warn('Push token registration failed:', error);
  }
  return 'nothing';
}
