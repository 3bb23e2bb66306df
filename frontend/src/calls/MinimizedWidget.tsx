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

  // Settle against the real size once drawn, and stay inside when the window shrinks.
  useEffect(() => {
    setPosition(widgetStart(size(), { width: window.innerWidth, height: window.innerHeight }, rtl));
    const keepInside = () => setPosition((p) => clampToViewport({ ...p, ...size() }, { width: window.innerWidth, height: window.innerHeight }));
    window.addEventListener('resize', keepInside);
    return () => window.removeEventListener('resize', keepInside);
  }, [rtl]);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    drag.current = { dx: event.clientX - position.x, dy: event.clientY - position.y, startX: event.clientX, startY: event.clientY, moved: false };
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const d = drag.current;
    if (!d) return;
    if (!d.moved && Math.hypot(event.clientX - d.startX, event.clientY - d.startY) < 4) return;
    if (!d.moved) {
      d.moved = true;
      event.currentTarget.setPointerCapture(event.pointerId);
    }
    setPosition(clampToViewport({ x: event.clientX - d.dx, y: event.clientY - d.dy, ...size() }, { width: window.innerWidth, height: window.innerHeight }));
  };
  const onPointerUp = () => {
    swallowClick.current = drag.current?.moved ?? false;
    drag.current = null;
  };

  return (
    <div
      ref={box}
      data-testid="call-widget"
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onPointerUp}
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
