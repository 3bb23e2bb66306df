import { useRef, type KeyboardEvent, type PointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { clampListWidth, LIST_WIDTH, resizedListWidth } from './listWidth';
import { useDir } from './useDir';

/** The grip on the list's end edge: drag it, or focus it and use the arrow keys. */
export function ResizeHandle({ width, onResize, onCommit }: { width: number; onResize(width: number): void; onCommit(width: number): void }) {
  const { t } = useTranslation();
  const dir = useDir();
  const drag = useRef<{ startX: number; startWidth: number; last: number } | null>(null);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    drag.current = { startX: event.clientX, startWidth: width, last: width };
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const current = drag.current;
    if (!current) return;
    current.last = resizedListWidth(current.startWidth, event.clientX - current.startX, dir);
    onResize(current.last);
  };
  const onPointerUp = (event: PointerEvent<HTMLDivElement>) => {
    const current = drag.current;
    if (!current) return;
    drag.current = null;
    event.currentTarget.releasePointerCapture(event.pointerId);
    onCommit(current.last);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = event.shiftKey ? 40 : 10;
    const towardsEnd = dir === 'rtl' ? 'ArrowLeft' : 'ArrowRight';
    const towardsStart = dir === 'rtl' ? 'ArrowRight' : 'ArrowLeft';
    let next: number | undefined;
    if (event.key === towardsEnd) next = width + step;
    else if (event.key === towardsStart) next = width - step;
    else if (event.key === 'Home') next = LIST_WIDTH.min;
    else if (event.key === 'End') next = LIST_WIDTH.max;
    if (next === undefined) return;
    event.preventDefault();
    onCommit(clampListWidth(next));
  };

  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={t('Chat.resizeList')}
      aria-valuemin={LIST_WIDTH.min}
      aria-valuemax={LIST_WIDTH.max}
      aria-valuenow={width}
      tabIndex={0}
      data-testid="list-resize-handle"
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onPointerUp}
      onKeyDown={onKeyDown}
      className="group absolute inset-y-0 -end-1 z-20 w-2 cursor-col-resize touch-none outline-none"
    >
      <span className="absolute inset-y-0 start-1/2 w-0.5 -translate-x-1/2 bg-transparent transition-colors group-hover:bg-primary/40 group-focus-visible:bg-primary group-active:bg-primary" />
    </div>
  );
}
