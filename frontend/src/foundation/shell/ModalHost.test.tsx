// @vitest-environment jsdom
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { ModalHost, registerModal } from './ModalHost';
import { useModalStack } from './modalStack';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const ID = 'focus_return_probe';
const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

describe('ModalHost focus return', () => {
  let root: Root | undefined;
  beforeAll(() => {
    registerModal({ matches: (id) => id === ID, render: () => <div role="dialog"><button data-testid="inside" autoFocus>inside</button></div> });
  });
  afterEach(() => {
    act(() => useModalStack.getState().closeAll());
    act(() => root?.unmount());
    document.body.innerHTML = '';
  });

  function mount() {
    document.body.innerHTML = '<button id="opener">open</button><input id="elsewhere" /><div id="host"></div>';
    root = createRoot(document.getElementById('host')!);
    act(() => root!.render(<ModalHost />));
    const opener = document.getElementById('opener') as HTMLButtonElement;
    opener.focus();
    act(() => useModalStack.getState().open(ID));
    expect(document.activeElement?.getAttribute('data-testid')).toBe('inside');
    return opener;
  }

  it('hands focus back to the element that opened the dialog once it closes', async () => {
    const opener = mount();
    act(() => useModalStack.getState().close(ID));
    await nextFrame();
    expect(document.activeElement).toBe(opener);
  });

  it('leaves focus where the closing action put it', async () => {
    mount();
    const elsewhere = document.getElementById('elsewhere') as HTMLInputElement;
    act(() => {
      useModalStack.getState().close(ID);
      elsewhere.focus();
    });
    await nextFrame();
    expect(document.activeElement).toBe(elsewhere);
  });
});
