import type { ReactNode } from 'react';
import { UpdateBanner } from './UpdateBanner';
import { useUpdatePanel, type UpdatePanelHandle } from './useUpdatePanel';

/** The panel for as long as the user bar lives: its banner across the top, its state for the bar's dot and the dialog. */
export function UpdatePanelArea({ children }: { children(state: { updateAvailable: boolean; update: UpdatePanelHandle }): ReactNode }) {
  const update = useUpdatePanel();
  return (
    <>
      {children({ updateAvailable: update.state.updateInfo?.available === true, update })}
      <UpdateBanner panel={update} />
    </>
  );
}
