// What a push message turns into, and where a click on it leads. Plain functions so the
// worker's rules are tested without a worker.

export const NOTIFICATION_ICON = './favicon.svg';

export interface PushPayloadLike {
  notification?: { title?: string; body?: string };
  data?: Record<string, unknown>;
}

export interface ShownNotification {
  title: string;
  options: { body: string; icon: string; data: { url: string } };
}

/** The deep link of a payload: `data.additional_data.deepLink`, which may arrive as JSON text (FCM data values are strings). */
export function deepLinkOf(payload: PushPayloadLike): string | undefined {
  let extra: unknown = payload.data?.additional_data;
  if (typeof extra === 'string') {
    try {
      extra = JSON.parse(extra);
    } catch {
      return undefined;
    }
  }
  if (!extra || typeof extra !== 'object') return undefined;
  const link = (extra as Record<string, unknown>).deepLink;
  return typeof link === 'string' && link !== '' ? link : undefined;
}

export function notificationFor(payload: PushPayloadLike): ShownNotification {
  return {
    title: payload.notification?.title ?? '',
    options: { body: payload.notification?.body ?? '', icon: NOTIFICATION_ICON, data: { url: deepLinkOf(payload) ?? '/' } },
  };
}

export interface WindowLike {
  url: string;
  focus?: () => Promise<unknown>;
}

/** The window a click focuses: one whose address is exactly the link (and that can be focused). */
export function windowToFocus<W extends WindowLike>(windows: readonly W[], url: string): W | undefined {
  return windows.find((client) => client.url === url && typeof client.focus === 'function');
}

/** The attached address, resolved against the worker's origin so it compares with window addresses. */
export function clickTarget(data: unknown, origin: string): string {
  const raw = data && typeof data === 'object' && typeof (data as { url?: unknown }).url === 'string' ? (data as { url: string }).url : '/';
  try {
    const url = new URL(raw || '/', origin);
    // Only web addresses open; anything else (javascript:, data:) goes to the client's root.
    if (url.protocol === 'https:' || url.protocol === 'http:') return url.href;
  } catch {
    // a malformed link goes to the root as well
  }
  return new URL('/', origin).href;
}
