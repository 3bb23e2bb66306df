import { useEffect, useRef, useState, type PointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { CallButton } from './CallButton';
import { clampToViewport, widgetStart } from './rules';
import type { ActiveCall } from './types';

const SIZE_GUESS = { width: 140, height: 40 };

/** The active call's button, pinned near the top end corner and draggable inside the window. */
export function MinimizedWidget({ call }: { call: ActiveCall }) {
  const { i18n } = useTranslation();
  const rtl = i18n.language === 'ar';
  const box = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState(() => widgetStart(SIZE_GUESS, { width: window.innerWidth, height: window.innerHeight }, rtl));
  const drag = useRef<{ dx: number; dy: number; startX: number; startY: number; moved: boolean } | null>(null);
  const swallowClick = useRef(false);

  const size = () => ({ width: box.current?.offsetWidth ?? SIZE_GUESS.width, height: box.current?.offsetHeight ?? SIZE_GUESS.height });

  // Anchored to its corner until the member drags it (the pill grows as people arrive); after a
  // drag it only stays inside the window, also when the window shrinks.
  const dragged = useRef(false);
  useEffect(() => {
    const viewport = () => ({ width: window.innerWidth, height: window.innerHeight });
    const settle = () =>
      setPosition((p) => (dragged.current ? clampToViewport({ ...p, ...size() }, viewport()) : widgetStart(size(), viewport(), rtl)));
    settle();
    const observer = new ResizeObserver(settle);
    if (box.current) observer.observe(box.current);
    window.addEventListener('resize', settle);
    return () => {
      observer.disconnect();
      window.removeEventListener('resize', settle);
    };
  }, [rtl]);

  // The move and the release are followed on the window: a quick drag leaves the widget's box at once.
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    drag.current = { dx: event.clientX - position.x, dy: event.clientY - position.y, startX: event.clientX, startY: event.clientY, moved: false };
    const move = (e: globalThis.PointerEvent) => {
      const d = drag.current;
      if (!d) return;
      if (!d.moved && Math.hypot(e.clientX - d.startX, e.clientY - d.startY) < 4) return;
      d.moved = true;
      dragged.current = true;
      setPosition(clampToViewport({ x: e.clientX - d.dx, y: e.clientY - d.dy, ...size() }, { width: window.innerWidth, height: window.innerHeight }));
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
