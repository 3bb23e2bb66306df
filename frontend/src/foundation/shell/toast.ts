// Toasts are drawn by sonner, which loads when the first view has settled or on the first toast,
// whichever comes first, so the start-up path does not carry it. A toast asked for before the
// toaster is mounted is replayed by sonner when it mounts; one asked for while sonner cannot be
// fetched is shown as a plain toast instead of being lost.
import { showPlainToast, type PlainToastKind } from './plainToast';

type Sonner = typeof import('sonner');

let sonner: Promise<Sonner> | undefined;
const requestedListeners = new Set<() => void>();

export function loadSonner(): Promise<Sonner> {
  if (!sonner) {
    // A failed load (the network gone for a moment) is forgotten, so the next toast tries again.
    // Ready means the library and the view that draws its toasts: a library without its view
    // (the view's chunk lost to the network) would take toasts and show none.
    const loading = Promise.all([import('sonner'), import('./AppToasterView')]).then(([library]) => library);
    sonner = loading;
    loading.catch(() => {
      if (sonner === loading) sonner = undefined;
    });
    for (const listener of requestedListeners) listener();
  }
  return sonner;
}

export const sonnerRequested = () => sonner !== undefined;

/** Calls `listener` once sonner has been asked for; answers the unsubscribe. */
export function onSonnerRequested(listener: () => void): () => void {
  requestedListeners.add(listener);
  return () => requestedListeners.delete(listener);
}

/** Loads the toaster in the browser's first idle moment, once the first view is on screen. */
export function loadToasterWhenIdle(): void {
  if (typeof window === 'undefined' || sonner) return;
  const idle = (window as Window & { requestIdleCallback?: (fn: () => void, options?: { timeout: number }) => void }).requestIdleCallback;
  const warm = () => void loadSonner().catch((error: unknown) => console.warn('The toaster failed to load:', error));
  if (idle) idle(warm, { timeout: 2000 });
  else setTimeout(warm, 500);
}

type Fallback = { kind: PlainToastKind; text: string; duration?: number };

const show = (draw: (library: Sonner) => unknown, fallback?: Fallback): void => {
  void loadSonner().then(draw, (error: unknown) => {
    console.warn('The toaster failed to load:', error);
    if (fallback) showPlainToast(fallback.kind, fallback.text, fallback.duration);
  });
};

export const toast = {
  success: (text: string) => show(({ toast: t }) => t.success(text), { kind: 'success', text }),
  error: (text: string) => show(({ toast: t }) => t.error(text), { kind: 'error', text }),
  warning: (text: string, duration?: number) => show(({ toast: t }) => t.warning(text, { duration }), { kind: 'warning', text, duration }),
  info: (text: string) => show(({ toast: t }) => t.info(text), { kind: 'info', text }),
  loading: (text: string) => show(({ toast: t }) => t.loading(text)),
  promise<T>(operation: Promise<T>, texts: { loading: string; success: string | ((value: T) => string); error: string | ((error: unknown) => string) }) {
    show(({ toast: t }) => t.promise(operation, texts));
    return operation;
  },
};
