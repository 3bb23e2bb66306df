import { useEffect } from 'react';
import { useModalStack } from './modalStack';

/**
 * Dialogs are registered here by id pattern as the features that own them arrive;
 * an id with no registered dialog renders nothing.
 */
export type ModalRenderer = { matches: (id: string) => boolean; render: (id: string, properties: unknown, version: number) => React.ReactNode };

const registry: ModalRenderer[] = [];

export function registerModal(renderer: ModalRenderer): void {
  registry.push(renderer);
}

/**
 * Whether a dialog is registered for the id: a control that would open nothing is not shown
 * (dialogs of features still being built register when they arrive).
 */
export function canOpenModal(id: string): boolean {
  return registry.some((candidate) => candidate.matches(id));
}

/**
 * Dialogs of the stack open from menus and buttons that are not their Radix trigger, so focus is
 * handed back here: to the element that had it when the dialog opened, once the dialog is gone,
 * unless something else took focus meanwhile.
 */
function useFocusReturn() {
  useEffect(() => {
    const returnTo: (Element | null)[] = [];
    return useModalStack.subscribe((state, previous) => {
      if (state.openIds.length > previous.openIds.length) returnTo.push(document.activeElement);
      else if (state.openIds.length < previous.openIds.length) {
        const element = returnTo.pop();
        requestAnimationFrame(() => {
          const lost = !document.activeElement || document.activeElement === document.body;
          if (lost && element instanceof HTMLElement && element.isConnected) element.focus();
        });
      }
    });
  }, []);
}

export function ModalHost() {
  const { openIds, properties, versions } = useModalStack();
  useFocusReturn();
  return (
    <>
      {openIds.map((id) => {
        const renderer = registry.find((candidate) => candidate.matches(id));
        return renderer ? <div key={`${id}:${versions[id] ?? 1}`}>{renderer.render(id, properties[id], versions[id] ?? 1)}</div> : null;
      })}
    </>
  );
}
