// Desktop alerts inside the desktop window, where the web view has no push: a new message for the
// member, while the window is in the background, becomes a notification through the web view's
// own notification support (the host hands it to the desktop and raises the window on a click).
import { translate } from '../foundation/i18n/i18n';
import { useNotificationPrefs } from '../foundation/preferences/notificationPrefs';
import { useWorkspaceStore } from '../session/workspaceStore';
import { alertText, deepLinkOf, shouldAlert, type IncomingFacts } from './alertRules';

export type Navigate = (to: string) => void;

/** Notifications shown and not yet clicked or closed, by conversation (one per conversation). */
const shown = new Map<string, Notification>();

function windowFocused(): boolean {
  return document.visibilityState === 'visible' && document.hasFocus();
}

export function announceIncoming(message: IncomingFacts, navigate: Navigate): void {
  const prefs = useNotificationPrefs.getState();
  if (!shouldAlert(message, { enabled: prefs.enabled, focused: windowFocused() })) return;
  if (typeof Notification === 'undefined' || Notification.permission !== 'granted') {
    console.info('Desktop notifications are not allowed in this view');
    return;
  }
  const domain = useWorkspaceStore.getState().workspace?.domain;
  if (!domain) return;
  const link = new URL(deepLinkOf(message, domain, window.location.origin));
  const { title, body } = alertText(message, { someone: translate('Notifications.someone'), attachment: translate('Notifications.attachment') });
  const tag = `${message.chatType}:${message.conversationId}`;
  try {
    // The same tag replaces the conversation's earlier alert instead of piling them up.
    const notification = new Notification(title, { body, tag, icon: '/favicon.svg', silent: !prefs.sound, data: { url: link.href } });
    shown.get(tag)?.close();
    shown.set(tag, notification);
    notification.onclick = () => {
      shown.delete(tag);
      notification.close();
      window.focus();
      navigate(`${link.pathname}${link.search}`);
    };
    notification.onclose = () => {
      if (shown.get(tag) === notification) shown.delete(tag);
    };
  } catch (error) {
    console.warn('Desktop notification failed:', error);
  }
}
