import { useEffect, useState, type ComponentType } from 'react';
import { loadSonner, onSonnerRequested, sonnerRequested } from './toast';

/**
 * Mounts the toaster once sonner is asked for (idle warm-up or the first toast). A load that fails
 * leaves nothing on screen and is tried again with the next request.
 */
export function AppToaster() {
  const [View, setView] = useState<ComponentType | null>(null);
  useEffect(() => {
    let active = true;
    let loading = false;
    const mount = () => {
      if (loading) return;
      loading = true;
      loadSonner()
        .then(() => import('./AppToasterView'))
        .then(
          (module) => active && setView(() => module.default),
          (error: unknown) => console.warn('The toaster failed to load:', error),
        )
        .finally(() => {
          loading = false;
        });
    };
    if (sonnerRequested()) mount();
    const stop = onSonnerRequested(mount);
    return () => {
      active = false;
      stop();
    };
  }, []);
  return View ? <View /> : null;
}
