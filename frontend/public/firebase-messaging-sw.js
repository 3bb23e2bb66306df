// Push worker: shows background notifications and focuses or opens the linked page.
self.addEventListener('push', (event) => {
  let payload = {};
  try {
    payload = event.data ? event.data.json() : {};
  } catch {
    payload = {};
  }
  const notification = payload.notification || {};
  const deepLink = payload.data && payload.data.additional_data && payload.data.additional_data.deepLink;
  event.waitUntil(
    self.registration.showNotification(notification.title || 'Kelvora Chat', {
      body: notification.body || '',
      icon: './favicon.svg',
      data: { url: deepLink || '/' },
    }),
  );
});

self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  const url = (event.notification.data && event.notification.data.url) || '/';
  event.waitUntil(
    self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((windows) => {
      for (const client of windows) {
        if (client.url === url && 'focus' in client) return client.focus();
      }
      return self.clients.openWindow(url);
    }),
  );
});
