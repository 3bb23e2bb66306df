// Moving between messages by keyboard. Rows are virtual, so the next row is looked up in the
// document each time; the list renders well beyond its viewport, so a neighbour is there.

export const ROW_SELECTOR = '[data-testid="timeline-message"]';

export type RowMove = 'previous' | 'next' | 'first' | 'last';

/** The move a key asks for, from a row or from the scroll area itself. */
export function rowMoveFor(key: string, onRow: boolean): RowMove | undefined {
  if (key === 'ArrowUp') return onRow ? 'previous' : 'last';
  if (key === 'ArrowDown') return onRow ? 'next' : 'first';
  if (!onRow) return undefined;
  if (key === 'Home') return 'first';
  if (key === 'End') return 'last';
  return undefined;
}

/** Index of the row to focus among `count` rows, from `current` (-1: none focused); undefined to stay. */
export function targetRow(move: RowMove, current: number, count: number, firstInView: number, lastInView: number): number | undefined {
  if (count === 0) return undefined;
  if (current < 0) return move === 'previous' || move === 'last' ? lastInView : firstInView;
  const to = move === 'previous' ? current - 1 : move === 'next' ? current + 1 : move === 'first' ? 0 : count - 1;
  return to >= 0 && to < count && to !== current ? to : undefined;
}

/** Follows arrow keys inside the timeline's scroll area; answers the clean-up. */
export function followTimelineKeys(scroller: HTMLElement): () => void {
  const onKey = (event: KeyboardEvent) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const target = event.target as HTMLElement;
    const onRow = target.matches(ROW_SELECTOR);
    // Keys typed into controls inside a row (a checklist title, a button) stay theirs.
    if (!onRow && target !== scroller) return;
    const move = rowMoveFor(event.key, onRow);
    if (!move) return;
    const rows = [...scroller.querySelectorAll<HTMLElement>(ROW_SELECTOR)];
    const view = scroller.getBoundingClientRect();
    const inView = rows.map((row) => row.getBoundingClientRect()).map((box) => box.bottom > view.top && box.top < view.bottom);
    const firstInView = Math.max(0, inView.indexOf(true));
    const lastInView = inView.lastIndexOf(true) < 0 ? rows.length - 1 : inView.lastIndexOf(true);
    const to = targetRow(move, onRow ? rows.indexOf(target) : -1, rows.length, firstInView, lastInView);
    event.preventDefault();
    if (to === undefined) return;
    rows[to].focus({ preventScroll: true });
    rows[to].scrollIntoView({ block: 'nearest' });
  };
  scroller.addEventListener('keydown', onKey);
  return () => scroller.removeEventListener('keydown', onKey);
}

const CONTROL_SELECTOR = 'a[href], button, input, select, textarea, [tabindex]:not([tabindex="-1"]), [contenteditable="true"]';
const PARKED = 'data-parked-tabindex';

/**
 * Keeps the controls of the messages out of the Tab order except in the message that has focus,
 * so Tab crosses the timeline in one stop (its scroll area) instead of one per button of every
 * drawn message. Arrows choose a message; Tab then walks its own controls.
 */
export function parkRowControls(scroller: HTMLElement): () => void {
  const sync = () => {
    const active = document.activeElement;
    for (const row of scroller.querySelectorAll<HTMLElement>(ROW_SELECTOR)) {
      const open = !!active && row.contains(active);
      if (open) {
        for (const control of row.querySelectorAll<HTMLElement>(`[${PARKED}]`)) {
          const original = control.getAttribute(PARKED);
          if (original === '') control.removeAttribute('tabindex');
          else control.setAttribute('tabindex', original ?? '0');
          control.removeAttribute(PARKED);
        }
      } else {
        for (const control of row.querySelectorAll<HTMLElement>(CONTROL_SELECTOR)) {
          if (control.hasAttribute(PARKED)) continue;
          control.setAttribute(PARKED, control.getAttribute('tabindex') ?? '');
          control.setAttribute('tabindex', '-1');
        }
      }
    }
  };
  sync();
  const observer = new MutationObserver(sync);
  observer.observe(scroller, { childList: true, subtree: true });
  // Focus landing anywhere (inside or outside the timeline) decides which message is open.
  const doc = scroller.ownerDocument;
  doc.addEventListener('focusin', sync);
  return () => {
    observer.disconnect();
    doc.removeEventListener('focusin', sync);
  };
}
