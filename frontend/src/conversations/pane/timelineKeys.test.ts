// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { followTimelineKeys, parkRowControls, rowMoveFor, targetRow } from './timelineKeys';

describe('rowMoveFor', () => {
  it.each([
    ['ArrowUp', true, 'previous'],
    ['ArrowDown', true, 'next'],
    ['Home', true, 'first'],
    ['End', true, 'last'],
    // From the scroll area the arrows enter the messages; Home/End/Page keys keep scrolling.
    ['ArrowUp', false, 'last'],
    ['ArrowDown', false, 'first'],
    ['Home', false, undefined],
    ['PageUp', false, undefined],
    ['Enter', true, undefined],
  ] as const)('%s (on a row: %s) → %s', (key, onRow, expected) => {
    expect(rowMoveFor(key, onRow)).toBe(expected);
  });
});

describe('targetRow', () => {
  it.each([
    ['previous', 3, 10, 2, 6, 2],
    ['next', 3, 10, 2, 6, 4],
    ['previous', 0, 10, 0, 6, undefined],
    ['next', 9, 10, 4, 9, undefined],
    ['first', 5, 10, 2, 6, 0],
    ['last', 5, 10, 2, 6, 9],
    // Entering from the scroll area lands on a row in view, never one far off screen.
    ['last', -1, 10, 2, 6, 6],
    ['first', -1, 10, 2, 6, 2],
    ['next', -1, 0, 0, 0, undefined],
  ] as const)('%s from %s of %s (in view %s..%s) → %s', (move, current, count, first, last, expected) => {
    expect(targetRow(move, current, count, first, last)).toBe(expected);
  });
});

describe('followTimelineKeys', () => {
  let stop: (() => void) | undefined;
  afterEach(() => {
    stop?.();
    document.body.innerHTML = '';
  });

  function timeline() {
    document.body.innerHTML = `<div id="scroller" tabindex="0">${[1, 2, 3]
      .map((n) => `<div data-testid="timeline-message" data-message-id="${n}" tabindex="-1"><button>react ${n}</button></div>`)
      .join('')}</div>`;
    const scroller = document.getElementById('scroller')!;
    stop = followTimelineKeys(scroller);
    return scroller;
  }
  const press = (target: Element, key: string) => target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  const focusedId = () => document.activeElement?.getAttribute('data-message-id');

  it('moves between messages with the arrows and stops at the ends', () => {
    const scroller = timeline();
    Element.prototype.scrollIntoView = () => undefined;
    const row = (n: number) => scroller.querySelector(`[data-message-id="${n}"]`)!;
    (row(2) as HTMLElement).focus();
    press(row(2), 'ArrowUp');
    expect(focusedId()).toBe('1');
    press(row(1), 'ArrowUp');
    expect(focusedId()).toBe('1');
    press(row(1), 'End');
    expect(focusedId()).toBe('3');
  });

  it('leaves keys typed on a control inside a row to that control', () => {
    const scroller = timeline();
    const button = scroller.querySelector('button')!;
    button.focus();
    const event = new KeyboardEvent('keydown', { key: 'ArrowDown', bubbles: true, cancelable: true });
    button.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(false);
    expect(document.activeElement).toBe(button);
  });
});

describe('parkRowControls', () => {
  let stop: (() => void) | undefined;
  afterEach(() => {
    stop?.();
    document.body.innerHTML = '';
  });

  const tabbable = () => [...document.querySelectorAll<HTMLElement>('#scroller button, #scroller a')].filter((element) => element.tabIndex >= 0).map((element) => element.textContent);

  it('keeps only the focused message’s controls in the Tab order, and parks rows drawn later', async () => {
    document.body.innerHTML = `<div id="scroller" tabindex="0">${[1, 2]
      .map((n) => `<div data-testid="timeline-message" tabindex="-1" id="row${n}"><button>react ${n}</button><a href="#" tabindex="0">link ${n}</a></div>`)
      .join('')}</div><textarea id="composer"></textarea>`;
    const scroller = document.getElementById('scroller')!;
    stop = parkRowControls(scroller);
    expect(tabbable()).toEqual([]);

    document.getElementById('row2')!.focus();
    expect(tabbable()).toEqual(['react 2', 'link 2']);
    expect(document.querySelector('#row2 a')!.getAttribute('tabindex')).toBe('0');

    scroller.insertAdjacentHTML('beforeend', '<div data-testid="timeline-message" tabindex="-1"><button>react 3</button></div>');
    await new Promise<void>((resolve) => queueMicrotask(resolve));
    expect(tabbable()).toEqual(['react 2', 'link 2']);

    document.getElementById('composer')!.focus();
    expect(tabbable()).toEqual([]);
  });
});
