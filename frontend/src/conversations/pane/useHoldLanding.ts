// Opening a conversation lands on the "New messages" divider or on the newest message; rows drawn
// after that first scroll (images, fonts, rows measured late) must not push the view away from it.
import { useEffect, useRef } from 'react';

const HAND_EVENTS = ['wheel', 'touchmove', 'keydown', 'pointerdown'] as const;

/**
 * Until the member does anything (scrolls, presses a key or a button anywhere), every change of the
 * list's height lands the view again.
 */
export function useHoldLanding(scroller: HTMLElement | null, land: () => void) {
  const landRef = useRef(land);
  landRef.current = land;
  useEffect(() => {
    if (!scroller || typeof ResizeObserver === 'undefined') return;
    const list = scroller.querySelector('[data-testid="virtuoso-item-list"]') ?? scroller.firstElementChild;
    if (!list) return;
    const observer = new ResizeObserver(() => landRef.current());
    observer.observe(list);
    const release = () => {
      observer.disconnect();
      HAND_EVENTS.forEach((name) => window.removeEventListener(name, release, true));
    };
    HAND_EVENTS.forEach((name) => window.addEventListener(name, release, { passive: true, capture: true }));
    return release;
  }, [scroller]);
}
