// Web push for the account choice, through the push SDK (loaded only when a token is
// wanted, so it never weighs on the sign-in views).
import { config } from '../foundation/config';
import { authApi } from './authApi';

type Messaging = import('firebase/messaging').Messaging;
let messaging: Promise<Messaging> | undefined;

function pushMessaging(): Promise<Messaging> {
  messaging ??= (async () => {
    const [{ initializeApp }, { getMessaging, onMessage }] = await Promise.all([import('firebase/app'), import('firebase/messaging')]);
    // A fresh instance name per start, as the SDK keeps state per named app.
    const app = initializeApp(
      {
        apiKey: config.FIREBASE_API_KEY,
        authDomain: config.FIREBASE_AUTH_DOMAIN,
        projectId: config.FIREBASE_PROJECT_ID,
        storageBucket: config.FIREBASE_STORAGE_BUCKET,
        messagingSenderId: config.FIREBASE_MESSAGING_SENDER_ID,
        appId: config.FIREBASE_APP_ID,
        measurementId: config.FIREBASE_MEASUREMENT_ID,
      },
      `kelvora-chat-${new Date().toISOString()}`,
    );
    const instance = getMessaging(app);
    // Messages in the foreground show nothing: the realtime handlers announce new messages.
    onMessage(instance, (payload) => foregroundListeners.forEach((listener) => listener({ title: payload.notification?.title, body: payload.notification?.body, data: payload.data })));
    return instance;
  })();
  return messaging;
}

type ForegroundMessage = { title?: string; body?: string; data?: Record<string, string> };
const foregroundListeners = new Set<(message: ForegroundMessage) => void>();
export const onForegroundMessage = (listener: (message: ForegroundMessage) => void) => {
  foregroundListeners.add(listener);
  return () => foregroundListeners.delete(listener);
};

export const PUSH_WORKER_URL = '/firebase-messaging-sw.js';
export const PUSH_WORKER_SCOPE = '/firebase-cloud-messaging-push-scope';
const WORKER_ACTIVE_WAIT_MS = 10_000;

const pushSupported = () => typeof navigator !== 'undefined' && 'serviceWorker' in navigator && typeof window !== 'undefined' && 'PushManager' in window && typeof Notification !== 'undefined';

/** Resolves once the registration has an active worker; rejects after `ms`. */
export function whenActive(registration: ServiceWorkerRegistration, ms = WORKER_ACTIVE_WAIT_MS): Promise<ServiceWorkerRegistration> {
  if (registration.active) return Promise.resolve(registration);
  return new Promise((resolve, reject) => {
    const worker = registration.installing ?? registration.waiting;
    const timer = setTimeout(() => reject(new Error(`the push worker did not become active within ${ms} ms`)), ms);
    worker?.addEventListener('statechange', () => {
      if (worker.state !== 'activated') return;
      clearTimeout(timer);
      resolve(registration);
    });
  });
}

async function pushWorker(): Promise<ServiceWorkerRegistration> {
  const registration = (await navigator.serviceWorker.getRegistration(PUSH_WORKER_SCOPE)) ?? (await navigator.serviceWorker.register(PUSH_WORKER_URL, { scope: PUSH_WORKER_SCOPE }));
  return whenActive(registration);
}

/** The push token, asking for permission first when it was never asked; throws on any failure. */
export async function getPushToken(): Promise<string | undefined> {
  if (!pushSupported()) throw new Error('push messaging is not supported here');
  if (Notification.permission === 'default') await Notification.requestPermission();
  if (Notification.permission !== 'granted') throw new Error('notifications are not allowed');
  const registration = await pushWorker();
  const { getToken } = await import('firebase/messaging');
  return getToken(await pushMessaging(), { vapidKey: config.VAPID_KEY, serviceWorkerRegistration: registration });
}

/** Starts the push SDK once the page has settled, off the start-up path; logs where push cannot work. */
export function startPushMessaging(): void {
  if (!pushSupported()) {
    console.info('Push messaging is not available in this view');
    return;
  }
  const start = () => void pushMessaging().catch((error: unknown) => console.warn('Push messaging could not start:', error));
  if ('requestIdleCallback' in window) window.requestIdleCallback(start, { timeout: 5000 });
  else setTimeout(start, 2000);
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
