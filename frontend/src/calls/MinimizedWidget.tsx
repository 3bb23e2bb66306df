import { useEffect, useRef, useState, type PointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { CallButton } from './CallButton';
import { placeWidget, widgetStart, type Box } from './rules';
import type { ActiveCall } from './types';

const SIZE_GUESS = { width: 140, height: 40 };

/** The page's headers that hold controls (a pane's close and menu buttons), outside dialogs and the widget. */
function headerAreas(widget: HTMLElement | null): Box[] {
  const areas: Box[] = [];
  for (const header of document.querySelectorAll('header')) {
    if (widget?.contains(header) || header.closest('[role="dialog"]') || !header.querySelector('button, a[href], [role="button"]')) continue;
    const r = header.getBoundingClientRect();
    if (r.width > 0 && r.height > 0) areas.push({ x: r.left, y: r.top, width: r.width, height: r.height });
  }
  return areas;
}

const viewport = () => ({ width: window.innerWidth, height: window.innerHeight });

/** The active call's button, pinned near the top end corner and draggable inside the window. */
export function MinimizedWidget({ call }: { call: ActiveCall }) {
  const { i18n } = useTranslation();
  const rtl = i18n.language === 'ar';
  const box = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState(() => widgetStart(SIZE_GUESS, viewport(), rtl, headerAreas(null)));
  const drag = useRef<{ dx: number; dy: number; startX: number; startY: number; moved: boolean; avoid: Box[] } | null>(null);
  const swallowClick = useRef(false);

  const size = () => ({ width: box.current?.offsetWidth ?? SIZE_GUESS.width, height: box.current?.offsetHeight ?? SIZE_GUESS.height });

  // Anchored to its corner until the member drags it (the pill grows as people arrive); after a
  // drag it only stays inside the window, also when the window shrinks. Either way it moves off
  // a header that comes to lie beneath it (a thread opened behind it).
  const dragged = useRef(false);
  useEffect(() => {
    const settle = () => {
      if (drag.current?.moved) return;
      const avoid = headerAreas(box.current);
      setPosition((p) => {
        const next = dragged.current ? placeWidget({ ...p, ...size() }, viewport(), avoid) : widgetStart(size(), viewport(), rtl, avoid);
        return next.x === p.x && next.y === p.y ? p : next;
      });
    };
    let frame = 0;
    const settleOnce = () => {
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        settle();
      });
    };
    settle();
    const observer = new ResizeObserver(settleOnce);
    if (box.current) observer.observe(box.current);
    // Views open and close beneath the widget; the headers are looked up again once per frame at most.
    const mutations = new MutationObserver(settleOnce);
    mutations.observe(document.body, { childList: true, subtree: true });
    window.addEventListener('resize', settleOnce);
    return () => {
      cancelAnimationFrame(frame);
      observer.disconnect();
      mutations.disconnect();
      window.removeEventListener('resize', settleOnce);
    };
  }, [rtl]);

  // The move and the release are followed on the window: a quick drag leaves the widget's box at once.
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    drag.current = { dx: event.clientX - position.x, dy: event.clientY - position.y, startX: event.clientX, startY: event.clientY, moved: false, avoid: headerAreas(box.current) };
    const move = (e: globalThis.PointerEvent) => {
      const d = drag.current;
      if (!d) return;
      if (!d.moved && Math.hypot(e.clientX - d.startX, e.clientY - d.startY) < 4) return;
      d.moved = true;
      dragged.current = true;
      setPosition(placeWidget({ x: e.clientX - d.dx, y: e.clientY - d.dy, ...size() }, viewport(), d.avoid));
    };
    const up = (e: globalThis.PointerEvent) => {
      // Only a release over the widget is followed by a click on it.
      swallowClick.current = (drag.current?.moved ?? false) && !!box.current?.contains(e.target as Node);
      drag.current = null;
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', up);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', up);
  };

  return (
    <div
      ref={box}
      data-testid="call-widget"
      onPointerDown={onPointerDown}
      className="fixed z-40 touch-none select-none rounded-full shadow-xl"
      style={{ left: position.x, top: position.y }}
    >
      <CallButton
        chatId={call.chatId}
        taskId={call.taskId}
        widget
        suppressClick={() => {
          const swallow = swallowClick.current;
          swallowClick.current = false;
          return swallow;
        }}
      />
    </div>
  );
}
