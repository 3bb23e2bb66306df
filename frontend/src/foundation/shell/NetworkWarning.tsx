import { useEffect } from 'react';
import { translate } from '../i18n/i18n';
import { toast } from './toast';

export const UNSTABLE_AFTER_MS = 4000;

/** Warns once the network has been gone for a while; a quick blip says nothing. */
export function NetworkWarning() {
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const offline = () => {
      if (timer) return;
      timer = setTimeout(() => {
        timer = undefined;
        toast.warning(translate('network.unstable'), UNSTABLE_AFTER_MS);
      }, UNSTABLE_AFTER_MS);
    };
    const online = () => {
      if (timer) clearTimeout(timer);
      timer = undefined;
    };
    if (!navigator.onLine) offline();
    window.addEventListener('offline', offline);
    window.addEventListener('online', online);
    return () => {
      online();
      window.removeEventListener('offline', offline);
      window.removeEventListener('online', online);
    };
  }, []);
  return null;
}
