/// <reference lib="webworker" />
// The push worker, served at /firebase-messaging-sw.js. Built from the pinned push SDK with the
// web-app settings of this deployment written in at build time (a worker cannot read the client's).
import { initializeApp } from 'firebase/app';
import { getMessaging, onBackgroundMessage } from 'firebase/messaging/sw';
import { clickTarget, notificationFor, windowToFocus } from '../pushPayload';

declare const self: ServiceWorkerGlobalScope;
declare const __KELVORA_PUSH_CONFIG__: Record<string, string>;

// Listeners come first so a click is handled even when the SDK cannot start.
// The notification is closed once its window is focused or opened, not before: the browser lets a
// worker open one window per click, and a second click arriving while the first is still being
// handled could find that allowance spent by the first; closing last tells when a click is done.
self.addEventListener('notificationclick', (event) => {
  const url = clickTarget(event.notification.data, self.location.origin);
  event.waitUntil(
    (async () => {
      try {
        const windows = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
        const open = windowToFocus(windows, url);
        if (open) await open.focus();
        else await self.clients.openWindow(url);
      } finally {
        event.notification.close();
      }
    })(),
  );
});

// Take over at once: an older worker of this scope has nothing to finish.
self.addEventListener('install', () => void self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

// The SDK would show a payload's own notification by itself before handing the message over;
// the handler below shows it once, with our icon and link, so the SDK's copy is skipped. Its
// copies are the ones carrying the raw message under FCM_MSG.
const show = self.registration.showNotification.bind(self.registration);
self.registration.showNotification = (title: string, options?: NotificationOptions) => {
  const data: unknown = options?.data;
  if (data && typeof data === 'object' && 'FCM_MSG' in data) return Promise.resolve();
  return show(title, options);
};

try {
  const app = initializeApp(__KELVORA_PUSH_CONFIG__);
  onBackgroundMessage(getMessaging(app), async (payload) => {
    const { title, options } = notificationFor(payload);
    await show(title, options);
  });
} catch (error) {
  console.warn('Push messaging could not start in the worker:', error);
}
