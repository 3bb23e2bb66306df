import { useEffect } from 'react';
import { requestSmsLinkToken } from '../../realtime/outbound';
import { useSmsRelayState } from '../live/smsRelayState';
import { QR_ROTATION_MS, qrTimerRuns } from './rules';

/** Asks for a link token at once and every 35 s while the QR conditions hold; one timer at most. */
export function useQrTimer(sectionShown: boolean, connected: boolean, linked: boolean) {
  const dialogOpen = useSmsRelayState((state) => state.qrDialogOpen);
  const runs = qrTimerRuns({ sectionShown, connected, linked, dialogOpen });
  useEffect(() => {
    if (!runs) return;
    requestSmsLinkToken();
    const timer = setInterval(() => requestSmsLinkToken(), QR_ROTATION_MS);
    return () => clearInterval(timer);
  }, [runs]);
}
