import { useEffect, useState, useSyncExternalStore } from 'react';
import { reportUpdateFailure } from '../../foundation/errors/reporter';
import { desktopUpdateHost, hasUpdateHost } from './host';
import { UpdatePanel, type UpdatePanelState } from './updatePanel';

export interface UpdatePanelHandle {
  state: UpdatePanelState;
  /** false in a plain browser: no host, nothing to check. */
  present: boolean;
  check(): void;
  startDownload(): void;
  dismissBanner(): void;
}

/** One panel for the life of the calling view (the user bar). */
export function useUpdatePanel(): UpdatePanelHandle {
  const [present] = useState(hasUpdateHost);
  const [panel] = useState(() => new UpdatePanel({ host: desktopUpdateHost, report: reportUpdateFailure }));
  const state = useSyncExternalStore(panel.subscribe, () => panel.snapshot);
  useEffect(() => {
    if (!present) return;
    panel.start();
    return () => panel.stop();
  }, [panel, present]);
  return {
    state,
    present,
    check: () => void panel.check(),
    startDownload: () => void panel.startDownload(),
    dismissBanner: () => panel.dismissBanner(),
  };
}
